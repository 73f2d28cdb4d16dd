/*
 * Splits a simulation of many players into tasks that separate processes can play, then joins
 * their reports into one. RunPlan checks the options and writes the plan into a folder, RunTask
 * reads it back and plays one seed in a subfolder, and RunGather checks each seed's run.json
 * before WriteReport builds the joint report. The three steps share nothing but that folder, so
 * they must run in that order, though the tasks themselves may run in any order or at once. Status
 * 2 means unusable options, plan or tuning; status 1 means that files or tasks failed.
 */
#include "app/Lab/LabPlan.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Lab/LabRunner.h"
#include "app/Lab/PlayerBands.h"
#include "app/Lab/PlayerSchedule.h"
#include "app/Lab/ReportFiles.h"
#include "app/Lab/RetentionReport.h"
#include "app/Lab/TidyExport.h"
#include "app/Lab/Tuning.h"
#include "app/Options.h"

namespace App::Lab {

namespace fs = std::filesystem;

// The folder is named by the seed, not by the task's index: with firstSeed 100, task 3 goes to
// seed-103. Read has already checked that the last task's seed fits, so the unsigned sum does not
// wrap for tasks below players.
fs::path LabPlan::SeedFolder(const fs::path& dir, int task) const {
    return dir / ("seed-" + std::to_string(firstSeed + static_cast<uint32_t>(task)));
}

// The tuning document is written only when tuningName is set, and the readers go by the same test:
// an empty name means that tuning.json is not looked for.
bool LabPlan::Write(const fs::path& dir, const std::string& tuningDocument, std::string& error) const {
    nlohmann::json j;
    j["player"] = player;
    j["ads"] = ads;
    j["days"] = days;
    j["firstSeed"] = firstSeed;
    j["players"] = players;
    j["tuning"] = tuningName;
    j["plotsPerPlayer"] = plotsPerPlayer;
    std::vector<ReportFiles::File> files = {{PlanFile, j.dump(2) + "\n"}};
    if (!tuningName.empty()) files.push_back({TuningFile, tuningDocument + "\n"});
    return ReportFiles::WriteEach(dir, files, error);
}

// Each value is checked for presence, type and range before it is used, and the first bad one ends
// the reading with a message that names its key.
std::optional<LabPlan> LabPlan::Read(const fs::path& dir, std::string& error) {
    const fs::path file = dir / PlanFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string() + ": not a plan's folder (ostrel-merge --simulate ... --plan DIR)";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    LabPlan plan;
    auto bad = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return std::nullopt;
    };
    if (!j.is_object()) return bad("not JSON");
    // The const operator[] of the JSON library must not be given an absent key, so contains has to
    // come first here and in the lambda below.
    auto text_of = [&](const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    // Only JSON integers pass: 3.0 and "3" are refused. The value is stored before its range is
    // tested, so out counts only when the result is true.
    auto whole = [&](const char* key, int64_t least, int64_t most, int64_t& out) {
        if (!j.contains(key) || !j[key].is_number_integer()) return false;
        out = j[key].get<int64_t>();
        return out >= least && out <= most;
    };
    // Read at 64 bits, so that a number too large for int or uint32_t is refused by its range
    // instead of being cut to one that looks valid.
    int64_t days = 0, seed = 0, players = 0;
    if (!text_of("player", plan.player) || !PlayerSchedule::ForKind(plan.player))
        return bad("player: not " + PlayerSchedule::Kinds());
    if (!text_of("ads", plan.ads) || (plan.ads != "none" && plan.ads != "some" && plan.ads != "all"))
        return bad("ads: not none, some or all");
    if (!whole("days", 1, 365, days)) return bad("days: not a number of days from 1 to 365");
    if (!whole("players", 1, 10000, players)) return bad("players: not a number of players from 1 to 10000");
    // Players must be read first, because the highest first seed depends on it: for 10 players it
    // is 4294967286, whose last player then has seed 4294967295.
    if (!whole("firstSeed", 0, static_cast<int64_t>(UINT32_MAX) - players + 1, seed))
        return bad("firstSeed: not a seed from which the players' seeds fit in 0 to 4294967295");
    if (!text_of("tuning", plan.tuningName)) return bad("tuning: not a text");
    // The one optional key: a plan without it keeps the default of false.
    if (j.contains("plotsPerPlayer")) {
        if (!j["plotsPerPlayer"].is_boolean()) return bad("plotsPerPlayer: not true or false");
        plan.plotsPerPlayer = j["plotsPerPlayer"].get<bool>();
    }
    // The ranges above make these narrowing casts lossless.
    plan.days = static_cast<int>(days);
    plan.players = static_cast<int>(players);
    plan.firstSeed = static_cast<uint32_t>(seed);
    return plan;
}

// Reports that cannot be read end the work at once, while a file or picture that fails is noted
// and the rest is still made. The list must hold at least as many reports as there are players.
bool LabPlan::WriteReport(const fs::path& out, const RunDescription& run, int players,
                          const std::vector<fs::path>& reports, const ReturnModel& returns, std::string& errors) {
    PlayerBands bands(out, run, players);
    std::string error;
    if (!bands.Read(reports, error)) {
        ReportFiles::AddError(errors, error);
        return false;
    }
    bool written = true;
    // Takes the result of a call that has already filled error, so the message it adds is that
    // call's own. One failure makes the final result false for good.
    auto note = [&](bool done) {
        if (!done) ReportFiles::AddError(errors, error);
        written = written && done;
    };
    note(bands.Write(error));
    note(bands.Plot(error));
    RetentionReport retention(out, run, returns);
    // The band files are already written by now, so a failure here leaves a partial report in the
    // folder.
    if (!retention.Read(reports, error)) {
        ReportFiles::AddError(errors, error);
        return false;
    }
    note(retention.Write(error));
    note(retention.Plot(error));
    // Seeds are matched to reports by position alone: with run.seed 5, the report at index 2 is
    // labelled seed 7. The list therefore has to be in seed order, as RunGather builds it.
    std::vector<TidyExport::Player> tidy;
    for (int i = 0; i < players; ++i)
        tidy.push_back({run.seed + static_cast<uint32_t>(i), reports[static_cast<size_t>(i)]});
    note(TidyExport::Write(out, tidy, error));
    return written;
}

}  // namespace App::Lab

namespace App {

namespace {

using Lab::LabPlan;
namespace fs = std::filesystem;

// Hands the status back so that a caller can print and return in one statement.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "ostrel-merge: %s\n", message.c_str());
    return status;
}

// The plan's tuning, named as on the command line; nullopt with error set when it cannot be read.
std::optional<Lab::Tuning> PlanTuning(const fs::path& dir, const LabPlan& plan, std::string& error) {
    std::optional<Lab::Tuning> tuning = Lab::Tuning::Load(dir / LabPlan::TuningFile, error);
    // What was loaded is the plan's own copy, so the name given on the command line is put back
    // for the reports.
    if (tuning) tuning->Rename(plan.tuningName);
    return tuning;
}

}  // namespace

// The options and the tuning are checked before the folder is prepared, so a mistake in them
// leaves nothing on disk.
int RunPlan(const Options& o) {
    if (!Lab::PlayerSchedule::ForKind(o.Player))
        return Fail(2, "--player: '" + o.Player + "' is not " + Lab::PlayerSchedule::Kinds());
    LabPlan plan;
    plan.player = o.Player;
    plan.ads = o.Ads;
    plan.days = o.Days;
    plan.firstSeed = o.Seed.value_or(1);
    plan.players = o.Players;
    plan.plotsPerPlayer = o.PlotsPerPlayer;
    // Summed at 64 bits, since at 32 the overflow would wrap unseen: from seed 4294967290, 6
    // players end exactly on the limit and 7 are refused.
    if (static_cast<uint64_t>(plan.firstSeed) + static_cast<uint64_t>(o.Players) - 1 > UINT32_MAX)
        return Fail(2, "--players: seeds from " + std::to_string(plan.firstSeed) + " on run past 4294967295");
    std::string document;
    // The tuning is loaded now and its document goes into the plan, so a bad file is found before
    // a task starts and later edits to it do not reach the tasks.
    if (!o.Tune.empty()) {
        std::string error;
        const std::optional<Lab::Tuning> tuning = Lab::Tuning::Load(o.Tune, error);
        if (!tuning) return Fail(2, "--tune " + o.Tune + ": " + error);
        plan.tuningName = o.Tune;
        document = tuning->Document();
    }
    bool created = false;
    std::string error;
    if (!Lab::ReportFiles::Prepare(o.Plan, created, error)) return Fail(2, error);
    if (!plan.Write(o.Plan, document, error)) return Fail(1, error);
    std::fprintf(stderr,
                 "ostrel-merge: %d tasks (0 to %d) in %s: ostrel-merge --task %s K plays each, then ostrel-merge "
                 "--gather %s\n",
                 o.Players, o.Players - 1, o.Plan.c_str(), o.Plan.c_str(), o.Plan.c_str());
    return 0;
}

int RunTask(const Options& o) {
    const fs::path dir = o.TaskDir;
    std::string error;
    const std::optional<LabPlan> plan = LabPlan::Read(dir, error);
    if (!plan) return Fail(2, "--task: " + error);
    // Tasks count from 0, so a plan of 5 players has tasks 0 to 4.
    if (o.TaskIndex >= plan->players)
        return Fail(2, "--task: the plan in " + dir.string() + " has tasks 0 to " + std::to_string(plan->players - 1) +
                           ", not " + std::to_string(o.TaskIndex));
    const fs::path folder = plan->SeedFolder(dir, o.TaskIndex);
    // The error code is not looked at, because a folder that could not be made shows up when the
    // log is opened in it.
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Its messages go where --players puts them; the batch system's own log keeps only what went before.
    const int log = ::open((folder / "lab.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (log < 0) return Fail(1, "--task: cannot write " + (folder / "lab.log").string() + ": " + std::strerror(errno));
    // Flushed before the descriptor is switched, so that text still buffered goes to the old
    // destination and not into lab.log.
    std::fflush(stderr);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
    // Built from fresh options, not from a copy of o, so what the task plays comes from the plan
    // alone.
    Options task;
    task.Simulate = true;
    task.Days = plan->days;
    task.Player = plan->player;
    task.Ads = plan->ads;
    task.Seed = plan->firstSeed + static_cast<uint32_t>(o.TaskIndex);
    task.OutDir = folder.string();
    task.NoPlots = !plan->plotsPerPlayer;
    if (!plan->tuningName.empty()) {
        // The rules come from the plan's copy, while TuneShownAs keeps the name the user gave.
        task.Tune = (dir / LabPlan::TuningFile).string();
        task.TuneShownAs = plan->tuningName;
    }
    return RunSimulation(task);
}

// Every task is looked at before the joint report is started, and missing reports are announced
// ahead of failed ones.
int RunGather(const Options& o) {
    const fs::path dir = o.GatherDir;
    std::string error;
    const std::optional<LabPlan> plan = LabPlan::Read(dir, error);
    if (!plan) return Fail(2, "--gather: " + error);
    std::vector<fs::path> reports;
    std::string missing, unsaved;
    int missed = 0, failed = 0;
    for (int k = 0; k < plan->players; ++k) {
        // Added even when the report turns out to be missing, so that index k stays task k.
        reports.push_back(plan->SeedFolder(dir, k));
        std::ifstream in(reports.back() / "run.json");
        if (!in) {
            // The count goes on past ten, but only the first ten indexes are listed: 12 missing
            // tasks give ten numbers and ", ...".
            if (++missed <= 10) missing += (missing.empty() ? "" : ", ") + std::to_string(k);
            continue;
        }
        // A task whose game could not save failed, as that player of --players would have.
        const nlohmann::json run = nlohmann::json::parse(in, nullptr, false);
        // Only an integer 0 under failedSaves passes. Broken JSON, an absent key or another type
        // counts as a failed task.
        const auto saves = run.is_object() ? run.find("failedSaves") : run.end();
        if (!run.is_object() || saves == run.end() || !saves->is_number_integer() || saves->get<int64_t>() != 0)
            if (++failed <= 10) unsaved += (unsaved.empty() ? "" : ", ") + std::to_string(k);
    }
    if (missed > 0)
        return Fail(1, "--gather: " + std::to_string(missed) + " of " + std::to_string(plan->players) +
                           " tasks have no report yet (" + missing + (missed > 10 ? ", ..." : "") +
                           "): ostrel-merge --task " + dir.string() + " K plays task K");
    if (failed > 0)
        return Fail(1, "--gather: " + std::to_string(failed) + " of " + std::to_string(plan->players) +
                           " tasks failed (" + unsaved + (failed > 10 ? ", ..." : "") +
                           "; their game could not save or their run.json is not the lab's): see seed-S/lab.log and "
                           "play them again with ostrel-merge --task " +
                           dir.string() + " K");
    Lab::RunDescription run;
    run.player = plan->player;
    run.ads = plan->ads;
    run.days = plan->days;
    run.seed = plan->firstSeed;
    // Without a tuning the default return model is used.
    Lab::ReturnModel returns;
    if (!plan->tuningName.empty()) {
        const std::optional<Lab::Tuning> tuning = PlanTuning(dir, *plan, error);
        if (!tuning) return Fail(2, "--gather: " + (dir / LabPlan::TuningFile).string() + ": " + error);
        run.tuningName = tuning->Name();
        run.tuningDocument = tuning->Document();
        returns = tuning->Returns();
    }
    std::string errors;
    if (!LabPlan::WriteReport(dir, run, plan->players, reports, returns, errors)) {
        size_t start = 0;
        // Prints each line of errors with its own prefix. The last line has no newline after it,
        // so find gives npos, which min cuts to the end of the text; start then passes the end and
        // the loop stops.
        while (start < errors.size()) {
            const size_t end = std::min(errors.find('\n', start), errors.size());
            Fail(1, errors.substr(start, end - start));
            start = end + 1;
        }
        return 1;
    }
    std::fprintf(stderr, "ostrel-merge: the report of %d players is in %s\n", plan->players, dir.string().c_str());
    return 0;
}

}  // namespace App
