#include "app/Lab/LabRunner.h"

#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabReport.h"
#include "app/Lab/ProgressBar.h"
#include "app/Lab/Simulation.h"
#include "app/Options.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"

namespace App {

namespace {

// Monday 2027-03-01 00:00 UTC: the first day's midnight. Any fixed date does; it keeps runs comparable.
constexpr double StartUnixSeconds = 1803859200.0;
// Without --seed the lab still plays the same game every time.
constexpr uint32_t DefaultSeed = 1;

Lab::AdPolicy PolicyOf(const std::string& ads) {
    if (ads == "some") return Lab::AdPolicy::Some;
    if (ads == "all") return Lab::AdPolicy::All;
    return Lab::AdPolicy::None;
}

// A fresh preferences folder of the lab's own, gone when the run ends: the player's real save is never
// touched, and every run starts a new game.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-lab-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace

int RunSimulation(const Options& o) {
    std::error_code ec;
    const std::filesystem::path out = o.OutDir;
    std::filesystem::create_directories(out, ec);
    if (ec || !std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "ostrel-merge: --out: cannot make the folder '%s': %s\n", o.OutDir.c_str(),
                     ec ? ec.message().c_str() : "it is not a folder");
        return 2;
    }
    const std::optional<Lab::PlayerSchedule> schedule = Lab::PlayerSchedule::ForKind(o.Player);
    if (!schedule) {
        std::fprintf(stderr, "ostrel-merge: --player: '%s' is not idle, casual or active\n", o.Player.c_str());
        return 2;
    }
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        std::fprintf(stderr, "ostrel-merge: cannot make a scratch folder for the simulated game\n");
        return 1;
    }

    // The lab's calendar is UTC, so that offline earnings (taken between local times) and the days in the
    // report do not depend on the machine's time zone.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Engine::Application::SetDataDirectory(scratch.Path().string());
    Engine::PlayerPrefs::Reload();
    const int64_t start = Engine::Clock::FromUnixSeconds(StartUnixSeconds);
    Engine::Clock::UseVirtualClock(start);
    const uint32_t seed = o.Seed.value_or(DefaultSeed);
    Engine::Random::InitState(seed);

    Lab::SimulationSettings settings;
    settings.days = o.Days;
    settings.schedule = *schedule;
    settings.start = start;
    Lab::GreedyPlayer player(PolicyOf(o.Ads), seed);
    Lab::Simulation simulation(settings, player);
    Lab::ProgressBar bar(o.Days);
    Lab::SimulationResult result;
    try {
        // The game's log would drown the progress bar; its errors are shown once the run is over.
        Engine::LogCapture log(true);
        result = simulation.Run([&](const Lab::SimulationResult& r) {
            bar.Update(static_cast<double>(Engine::Clock::UtcNow() - start) / Engine::Clock::TicksPerSecond,
                       r.playSeconds);
        });
        bar.Finish(result.calendarSeconds, result.playSeconds);
        int errors = 0;
        for (const Engine::LogEntry& entry : log.Entries())
            if (entry.Type == Engine::LogType::Error || entry.Type == Engine::LogType::Exception) {
                if (++errors <= 10) std::fprintf(stderr, "game: %s\n", entry.Message.c_str());
            }
        if (errors > 10) std::fprintf(stderr, "game: ... %d errors in all\n", errors);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nostrel-merge: the simulation stopped: %s\n", e.what());
        return 1;
    }

    const Lab::LabReport report(out, {o.Player, o.Ads, o.Days, seed}, result);
    std::string error;
    if (!report.Write(error)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
        return 1;
    }
    const bool plotted = report.Plot(error);
    if (!plotted) std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
    std::fprintf(stderr, "ostrel-merge: %.1f h of play over %d day(s) in %.1f s; the report is in %s\n",
                 result.playSeconds / 3600.0, o.Days, bar.WallSeconds(), out.string().c_str());
    return plotted ? 0 : 1;
}

}  // namespace App
