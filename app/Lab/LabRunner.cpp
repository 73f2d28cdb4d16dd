/*
 * Turns parsed options into lab runs and returns the exit status: 0 for success, 2 for a request
 * refused before anything plays, 1 for a failure later on. RunSimulation prepares the output
 * folder, schedule and tuning, then hands over to a sweep or to many players, or plays one game in
 * this process. Sweeps and many players start this same program again with a simpler command line,
 * so a sweep point may in turn start players, and each game ends in the single-player path. The
 * parents gather exit statuses, then read the children's report folders to build the joint report.
 * Messages go to stderr.
 */
#include "app/Lab/LabRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabComparison.h"
#include "app/Lab/LabPlan.h"
#include "app/Lab/LabReport.h"
#include "app/Lab/LabSandbox.h"
#include "app/Lab/LabSweep.h"
#include "app/Lab/PlayerBands.h"
#include "app/Lab/ProgressBar.h"
#include "app/Lab/ReportFiles.h"
#include "app/Lab/Simulation.h"
#include "app/Lab/StopSignals.h"
#include "app/Lab/TidyExport.h"
#include "app/Lab/Tuning.h"
#include "app/Options.h"
#include "engine/Core/Log.h"
#include "engine/Platform/Clock.h"

namespace App {

namespace {

// Without --seed the lab still plays the same game every time.
constexpr uint32_t DefaultSeed = 1;

// Any text other than "some" or "all" means no ads; an unknown word is not reported here.
Lab::AdPolicy PolicyOf(const std::string& ads) {
    if (ads == "some") return Lab::AdPolicy::Some;
    if (ads == "all") return Lab::AdPolicy::All;
    return Lab::AdPolicy::None;
}

// The seed is passed in because o.Seed may be unset. Without a tuning both tuning fields stay
// empty, which the report reads as the shipped economy.
Lab::RunDescription Describe(const Options& o, uint32_t seed, const std::optional<Lab::Tuning>& tuning) {
    Lab::RunDescription d;
    d.player = o.Player;
    d.ads = o.Ads;
    d.days = o.Days;
    d.seed = seed;
    if (tuning) {
        d.tuningName = tuning->Name();
        d.tuningDocument = tuning->Document();
    }
    return d;
}

// Each line of a list of errors as a message of its own.
void SayErrors(const std::string& errors) {
    // For "a\nb" the rounds print "a" (0 to 1) and "b" (2 to 3), then start is 4, past the size of
    // 3. An empty text would still print one blank message, so callers that collect errors test
    // for empty first.
    size_t start = 0;
    while (start <= errors.size()) {
        const size_t end = std::min(errors.find('\n', start), errors.size());
        std::fprintf(stderr, "ostrel-merge: %s\n", errors.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// This program, to play each player in a process of its own.
std::string SelfPath() {
    // The link under /proc names the running executable whatever the working directory or PATH. An
    // empty result means it could not be read, and callers give up with status 1.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// --players N: each seed plays in a process of its own, exactly as ostrel-merge --simulate --seed S would
// alone, its report in DIR/seed-S (its messages in DIR/seed-S/lab.log); then the bands of all of them.
int RunPlayers(const Options& o, uint32_t firstSeed, const std::optional<Lab::Tuning>& tuning) {
    const std::filesystem::path out = o.OutDir;
    const std::string self = SelfPath();
    if (self.empty()) {
        std::fprintf(stderr, "ostrel-merge: cannot find this program to start the players\n");
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // More processes than players would have nothing to do: 8 cores and 3 players give 3 jobs.
    const int jobs = std::min(o.Jobs > 0 ? o.Jobs : cores, o.Players);
    const auto began = std::chrono::steady_clock::now();
    // Maps each live child to its seed, so that a pid from waitpid can be traced back to its
    // player.
    std::map<pid_t, uint32_t> running;
    std::vector<std::filesystem::path> reports;
    int next = 0, done = 0, failed = 0;
    std::string firstFailure;
    // The carriage return redraws one line in place, which is why messages printed during the loop
    // begin with a newline.
    auto progress = [&] {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::fprintf(stderr, "\rostrel-merge: %d of %d players done on %d processes, %.0f s", done, o.Players, jobs,
                     wall);
        std::fflush(stderr);
    };
    // Each round fills the free slots, then waits for one child to end. done counts players that
    // ended and those that could not be started, so the loop finishes even when starts fail.
    while (done < o.Players) {
        while (static_cast<int>(running.size()) < jobs && next < o.Players) {
            // Seeds are consecutive: first seed 5 with 3 players gives 5, 6 and 7. RunSimulation
            // has already refused a range that would wrap past 32 bits.
            const uint32_t seed = firstSeed + static_cast<uint32_t>(next);
            const std::filesystem::path folder = out / ("seed-" + std::to_string(seed));
            reports.push_back(folder);
            std::vector<std::string> args = {
                self,    "--simulate", "--days", std::to_string(o.Days), "--player", o.Player,
                "--ads", o.Ads,        "--seed", std::to_string(seed),   "--out",    folder.string()};
            if (tuning) {
                // The child gets the path and loads the tuning itself; nothing of the parent's
                // parsed tuning is handed over.
                args.push_back("--tune");
                args.push_back(o.Tune);
            }
            if (!o.PlotsPerPlayer) args.push_back("--no-plots");
            std::vector<char*> argv;
            // argv points into the strings of args, so args must not change from here until the
            // spawn. The closing null pointer marks the end of the list for the new program.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            const std::string log = (folder / "lab.log").string();
            // The child's stderr becomes its lab.log, emptied first if one is left from an earlier
            // run. O_NOFOLLOW makes the opening fail if lab.log is a symbolic link. The file is
            // opened as part of the spawn, so the folder has to exist by then.
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
            pid_t child = 0;
            int spawned = 0;
            {
                // The folder, the player and their registration for a stop happen together.
                const Lab::StopSignals::Hold hold;
                // next moves on before the folder is made, so the registered count already covers
                // it. It also moves on when the spawn fails, so a seed is never tried twice.
                Lab::StopSignals::SetPlayerFolders(firstSeed, ++next);
                std::error_code ec;
                std::filesystem::create_directories(folder, ec);
                posix_spawnattr_t attributes;
                posix_spawnattr_init(&attributes);
                // A spawned process inherits the signal mask of its parent, here the one in force
                // while hold lives. This flag starts the child with the mask from hold.Previous()
                // instead.
                posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
                posix_spawnattr_setsigmask(&attributes, &hold.Previous());
                // posix_spawn returns the error number rather than setting errno, which is why the
                // message below passes spawned to strerror.
                spawned = ::posix_spawn(&child, self.c_str(), &actions, &attributes, argv.data(), environ);
                posix_spawnattr_destroy(&attributes);
                if (spawned == 0) Lab::StopSignals::AddChild(child);
            }
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                std::fprintf(stderr, "\nostrel-merge: cannot start the player of seed %u: %s\n", seed,
                             std::strerror(spawned));
                ++failed;
                ++done;
                continue;
            }
            running[child] = seed;
        }
        // Reached with no child left when the last starts all failed; waitpid would then have
        // nothing to wait for.
        if (running.empty()) break;
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended < 0) {
            // A signal that interrupts the wait is no failure; the loop goes round and waits
            // again.
            if (errno == EINTR) continue;
            std::fprintf(stderr, "\nostrel-merge: waiting for the players: %s\n", std::strerror(errno));
            return 1;
        }
        const auto it = running.find(ended);
        if (it == running.end()) continue;
        // Once waitpid has collected the child, the system may give its pid to another process, so
        // the registration made at the start is taken back.
        Lab::StopSignals::RemoveChild(ended);
        // A player killed by a signal counts as failed, just like one with a nonzero status.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
            // Keeps the first failure in order of ending, which need not be the lowest seed.
            if (firstFailure.empty())
                firstFailure = "the player of seed " + std::to_string(it->second) + " failed; see " +
                               (out / ("seed-" + std::to_string(it->second)) / "lab.log").string();
        }
        running.erase(it);
        ++done;
        progress();
    }
    std::fprintf(stderr, "\n");
    // One failed player is enough to skip the joint report, so the bands are never drawn from
    // fewer players than were asked for.
    if (failed > 0) {
        std::fprintf(stderr, "ostrel-merge: %d of %d players failed: %s\n", failed, o.Players, firstFailure.c_str());
        return 1;
    }
    std::string errors;
    if (!Lab::LabPlan::WriteReport(out, Describe(o, firstSeed, tuning), o.Players, reports,
                                   tuning ? tuning->Returns() : Lab::ReturnModel{}, errors)) {
        SayErrors(errors);
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "ostrel-merge: %d players over %d day(s) on %d processes in %.1f s; the report is in %s\n",
                 o.Players, o.Days, jobs, wall, out.string().c_str());
    return 0;
}

// Runs this program on one point of a sweep, as a command line with the point's tuning would: its messages go to
// the terminal. Returns its exit status.
int RunPoint(const std::string& self, const Options& o, uint32_t seed, const Lab::LabSweep::Point& point) {
    // The line has no --sweep, so the child takes the path for one or many players. Its --tune is
    // the point's own file in place of the one given to the sweep.
    std::vector<std::string> args = {self,        "--simulate",
                                     "--days",    std::to_string(o.Days),
                                     "--player",  o.Player,
                                     "--ads",     o.Ads,
                                     "--seed",    std::to_string(seed),
                                     "--players", std::to_string(o.Players),
                                     "--tune",    point.tuning.string(),
                                     "--out",     point.folder.string()};
    if (o.Jobs > 0) {
        args.push_back("--jobs");
        args.push_back(std::to_string(o.Jobs));
    }
    if (o.PlotsPerPlayer) args.push_back("--plots-per-player");
    if (o.NoPlots) args.push_back("--no-plots");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ); spawned != 0) {
        std::fprintf(stderr, "ostrel-merge: cannot start the point %s: %s\n", point.name.c_str(),
                     std::strerror(spawned));
        return 1;
    }
    int status = 0;
    // Retries when a signal interrupts the wait; any other error counts as a failed point.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return 1;
    // An ordinary exit passes its status on unchanged, so a 2 from the child becomes the sweep's
    // 2. Death by signal becomes 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// --sweep: every point of the grid played as its own run into OUT/KEY=VALUE, then the sweep's table and plots.
int RunSweep(const Options& o, uint32_t seed, const std::optional<Lab::Tuning>& tuning) {
    std::vector<Lab::LabSweep::Axis> axes;
    for (const std::string& text : o.Sweeps) {
        std::string error;
        const std::optional<Lab::LabSweep::Axis> axis = Lab::LabSweep::ParseAxis(text, error);
        if (!axis) {
            std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
            return 2;
        }
        // Compares parsed keys rather than the option texts, so one key with two different lists
        // of values is refused too.
        for (const auto& other : axes)
            if (other.Key() == axis->Key()) {
                std::fprintf(stderr, "ostrel-merge: --sweep %s: swept twice\n", axis->Key().c_str());
                return 2;
            }
        axes.push_back(*axis);
    }
    // Every point starts from the --tune document, or from an empty object when none was given.
    const nlohmann::json base = tuning ? nlohmann::json::parse(tuning->Document()) : nlohmann::json::object();
    Lab::LabSweep sweep(o.OutDir, axes, base, o.Days);
    std::string error;
    // Every point's tuning is checked before anything plays.
    if (!sweep.PrepareTunings(error)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
        return 2;
    }
    const std::string self = SelfPath();
    if (self.empty()) {
        std::fprintf(stderr, "ostrel-merge: cannot find this program to play the sweep\n");
        return 1;
    }
    const auto began = std::chrono::steady_clock::now();
    int n = 0;
    // Points play one after another; the parallel work is inside a point, through its players. The
    // first failing point ends the sweep with its status, before any table is written.
    for (const Lab::LabSweep::Point& point : sweep.Points()) {
        std::fprintf(stderr, "ostrel-merge: point %d of %zu, %s\n", ++n, sweep.Points().size(), point.name.c_str());
        if (const int status = RunPoint(self, o, seed, point); status != 0) {
            std::fprintf(stderr, "ostrel-merge: the point %s failed (status %d)\n", point.name.c_str(), status);
            return status;
        }
    }
    if (!sweep.Read(error)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
        return 1;
    }
    std::string errors;
    // The plots are tried even when writing failed, so one run names all that went wrong.
    if (!sweep.Write(error)) Lab::ReportFiles::AddError(errors, error);
    if (!o.NoPlots && !sweep.Plot(error)) Lab::ReportFiles::AddError(errors, error);
    if (!errors.empty()) {
        SayErrors(errors);
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "ostrel-merge: %zu points of %d player(s) over %d day(s) in %.1f s; the sweep is in %s\n",
                 sweep.Points().size(), o.Players, o.Days, wall, o.OutDir.c_str());
    return 0;
}

}  // namespace

int RunComparison(const Options& o) {
    std::error_code ec;
    const std::filesystem::path out = o.OutDir;
    std::filesystem::create_directories(out, ec);
    // An existing folder is no error for create_directories; the second test makes sure that the
    // path really is a folder.
    if (ec || !std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "ostrel-merge: --out: cannot make the folder '%s': %s\n", o.OutDir.c_str(),
                     ec ? ec.message().c_str() : "it is not a folder");
        return 2;
    }
    Lab::LabComparison comparison(out);
    std::string error;
    if (!comparison.Read({o.Compare.begin(), o.Compare.end()}, o.Labels, error)) {
        std::fprintf(stderr, "ostrel-merge: --compare: %s\n", error.c_str());
        return 2;
    }
    std::string errors;
    if (!comparison.Write(error)) Lab::ReportFiles::AddError(errors, error);
    if (!comparison.Plot(error)) Lab::ReportFiles::AddError(errors, error);
    if (!errors.empty()) {
        SayErrors(errors);
        return 1;
    }
    // Warnings leave the exit status at 0.
    for (const std::string& w : comparison.Warnings()) std::fprintf(stderr, "ostrel-merge: warning: %s\n", w.c_str());
    std::fprintf(stderr, "ostrel-merge: the comparison is in %s\n", out.string().c_str());
    return 0;
}

int RunSimulation(const Options& o) {
    // A plan is handed over before this function touches the output folder or the signals.
    if (!o.Plan.empty()) return RunPlan(o);
    const std::filesystem::path out = o.OutDir;
    Lab::StopSignals::Install();
    bool outCreated = false;
    std::string outError;
    if (!Lab::ReportFiles::Prepare(out, outCreated, outError)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", outError.c_str());
        return 2;
    }
    // Has to follow Prepare, which fills outCreated.
    Lab::StopSignals::SetReport(out, outCreated);
    std::optional<Lab::PlayerSchedule> schedule = Lab::PlayerSchedule::ForKind(o.Player);
    if (!schedule) {
        std::fprintf(stderr, "ostrel-merge: --player: '%s' is not %s\n", o.Player.c_str(),
                     Lab::PlayerSchedule::Kinds().c_str());
        return 2;
    }
    // A tuning is checked whole before anything plays.
    std::optional<Lab::Tuning> tuning;
    if (!o.Tune.empty()) {
        std::string error;
        tuning = Lab::Tuning::Load(o.Tune, error);
        if (!tuning) {
            std::fprintf(stderr, "ostrel-merge: --tune %s: %s\n", o.Tune.c_str(), error.c_str());
            return 2;
        }
        // The name must change before Describe copies it into the report. The schedule is adjusted
        // here too, before the settings take their copy.
        if (!o.TuneShownAs.empty()) tuning->Rename(o.TuneShownAs);
        tuning->AdjustSchedule(*schedule);
    }
    const uint32_t seed = o.Seed.value_or(DefaultSeed);
    // Tested before the number of players, because a sweep passes --players on to each of its
    // points.
    if (!o.Sweeps.empty()) return RunSweep(o, seed, tuning);
    if (o.Players > 1) {
        // The sum is made in 64 bits, where it cannot wrap. Seed 4294967294 with 2 players ends
        // exactly at the limit and passes; seed 4294967295 with 2 players is refused.
        if (static_cast<uint64_t>(seed) + static_cast<uint64_t>(o.Players) - 1 > UINT32_MAX) {
            std::fprintf(stderr, "ostrel-merge: --players: seeds from %u on run past 4294967295\n", seed);
            return 2;
        }
        return RunPlayers(o, seed, tuning);
    }
    // Only a process that plays a game itself gets this far; parents of sweeps and of many players
    // have returned above.
    if (tuning) tuning->Apply();
    // The sandbox, the settings and the progress bar must share this one start, or the elapsed
    // time would be wrong.
    const int64_t start = Lab::LabSandbox::DefaultStart();
    const Lab::LabSandbox sandbox(start, seed);
    if (!sandbox.Ready()) {
        std::fprintf(stderr, "ostrel-merge: cannot make a scratch folder for the simulated game\n");
        return 1;
    }

    Lab::SimulationSettings settings;
    settings.days = o.Days;
    settings.schedule = *schedule;
    settings.start = start;
    settings.seed = seed;
    if (tuning) settings.returns = tuning->Returns();
    Lab::GreedyPlayer player(PolicyOf(o.Ads), seed);
    Lab::Simulation simulation(settings, player);
    Lab::ProgressBar bar(o.Days);
    Lab::SimulationResult result;
    // An exception ends the run with status 1 and no report, since result would not be filled.
    try {
        // The game's log would drown the progress bar; its errors are shown once the run is over.
        Engine::LogCapture log(true);
        // The game's clock less the start, divided by the ticks in a second, gives simulated
        // seconds: 43200 halfway through the first day.
        result = simulation.Run([&](const Lab::SimulationResult& r) {
            bar.Update(static_cast<double>(Engine::Clock::UtcNow() - start) / Engine::Clock::TicksPerSecond,
                       r.playSeconds);
        });
        bar.Finish(result.calendarSeconds, result.playSeconds);
        int errors = 0;
        for (const Engine::LogEntry& entry : log.Entries())
            if (entry.Type == Engine::LogType::Error || entry.Type == Engine::LogType::Exception) {
                // Counts every error but prints ten: 14 errors give ten lines and then the total
                // of 14.
                if (++errors <= 10) std::fprintf(stderr, "game: %s\n", entry.Message.c_str());
            }
        if (errors > 10) std::fprintf(stderr, "game: ... %d errors in all\n", errors);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nostrel-merge: the simulation stopped: %s\n", e.what());
        return 1;
    }

    const Lab::RunDescription description = Describe(o, seed, tuning);
    // The report keeps a reference to result, not a copy, so result must outlive it.
    const Lab::LabReport report(out, description, result);
    // Everything that can be written is, and everything that could not be is named.
    std::string errors, error;
    // Failed saves do not stop the report from being written, but they do make the exit status 1.
    if (result.failedSaves > 0)
        Lab::ReportFiles::AddError(errors, "the simulated game could not save: " + std::to_string(result.failedSaves) +
                                               " of its " + std::to_string(result.saves) +
                                               " saves failed in its scratch folder " + sandbox.Folder().string() +
                                               " (the game's errors are above); the report in " + out.string() +
                                               " is flagged, its numbers are not a healthy game's");
    if (!report.Write(error)) Lab::ReportFiles::AddError(errors, error);
    // The bands of one player, so that any report can be compared with any other.
    Lab::PlayerBands bands(out, description, 1);
    // Reads back the report folder, so it has to come after report.Write. When that fails, both
    // band files are named as not written, with the same reason.
    if (!bands.Read({out}, error)) {
        const std::string why = error;
        for (const char* name : {"bands.csv", "milestone_bands.csv"})
            Lab::ReportFiles::NotWritten(out / name, why, errors);
    } else if (!bands.WriteBands(error)) {
        Lab::ReportFiles::AddError(errors, error);
    }
    // gnuplot draws from the timeline and the script that report.Write leaves in the folder, so
    // the plots come after it.
    if (!o.NoPlots && !report.Plot(error)) Lab::ReportFiles::AddError(errors, error);
    if (!errors.empty()) {
        SayErrors(errors);
        return 1;
    }
    std::fprintf(stderr, "ostrel-merge: %.1f h of play over %d day(s) in %.1f s; the report is in %s\n",
                 result.playSeconds / 3600.0, o.Days, bar.WallSeconds(), out.string().c_str());
    return 0;
}

}  // namespace App
