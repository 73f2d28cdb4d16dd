#include "app/Lab/LabRunner.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabReport.h"
#include "app/Lab/LabSandbox.h"
#include "app/Lab/ProgressBar.h"
#include "app/Lab/ReportFiles.h"
#include "app/Lab/StopSignals.h"
#include "app/Lab/Simulation.h"
#include "app/Options.h"
#include "engine/Core/Log.h"
#include "engine/Platform/Clock.h"

namespace App {

namespace {

// Without --seed the lab still plays the same game every time.
constexpr uint32_t DefaultSeed = 1;

Lab::AdPolicy PolicyOf(const std::string& ads) {
    if (ads == "some") return Lab::AdPolicy::Some;
    if (ads == "all") return Lab::AdPolicy::All;
    return Lab::AdPolicy::None;
}

}  // namespace

int RunSimulation(const Options& o) {
    const std::filesystem::path out = o.OutDir;
    Lab::StopSignals::Install();
    bool outCreated = false;
    std::string outError;
    if (!Lab::ReportFiles::Prepare(out, outCreated, outError)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", outError.c_str());
        return 2;
    }
    Lab::StopSignals::SetReport(out, outCreated);
    const std::optional<Lab::PlayerSchedule> schedule = Lab::PlayerSchedule::ForKind(o.Player);
    if (!schedule) {
        std::fprintf(stderr, "ostrel-merge: --player: '%s' is not idle, casual or active\n", o.Player.c_str());
        return 2;
    }
    const int64_t start = Lab::LabSandbox::DefaultStart();
    const uint32_t seed = o.Seed.value_or(DefaultSeed);
    const Lab::LabSandbox sandbox(start, seed);
    if (!sandbox.Ready()) {
        std::fprintf(stderr, "ostrel-merge: cannot make a scratch folder for the simulated game\n");
        return 1;
    }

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
    // gnuplot does not always fail when its pictures cannot be written whole: look at them.
    const bool plotted = report.Plot(error) && Lab::ReportFiles::CheckPictures(out, error);
    if (!plotted) {
        std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "ostrel-merge: %.1f h of play over %d day(s) in %.1f s; the report is in %s\n",
                 result.playSeconds / 3600.0, o.Days, bar.WallSeconds(), out.string().c_str());
    return 0;
}

}  // namespace App
