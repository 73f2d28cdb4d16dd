// Players who may not come back: the return model's chance against its formula, the lab's own tuning groups
// refused when wrong, a chance of 1 playing exactly the fixed clock, and what each session's comeback gave.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabReport.h"
#include "app/Lab/LabSandbox.h"
#include "app/Lab/PlayerSchedule.h"
#include "app/Lab/RetentionReport.h"
#include "app/Lab/ReturnModel.h"
#include "app/Lab/Simulation.h"
#include "app/Lab/Tuning.h"
#include "content/GameContent.h"
#include "engine/Core/Log.h"
#include "tests/support/ScratchDir.h"

namespace {

using App::Lab::PlayerSchedule;
using App::Lab::ReturnModel;

// The odds add up as base + habit * ln(1 + sessions) + earnings * offlineShare - capHit -
// boardFull - perDayAway * gapDays, and the chance is 1 / (1 + e^-odds). Both flags subtract their
// weight only when set.
TEST(LabReturnModel, TheChanceIsTheLogisticOfWhatTheComebackGaveAndTheGapAhead) {
    // The rows that use these pin the default weights too: half a day away cancels the base of 0.5
    // and leaves ln 2, so changing a default means working those rows out again.
    const ReturnModel::Parameters defaults;
    const ReturnModel::Parameters flat{
        .base = 0, .habit = 0, .earnings = 0, .capHit = 0, .boardFull = 0, .perDayAway = 0};
    const struct {
        const char* name;
        ReturnModel::Parameters parameters;
        ReturnModel::Comeback comeback;
        double odds;  // worked out by hand from the formula
    } cases[] = {
        {"all zero: even odds", flat, {}, 0.0},
        {"first session, nothing given back, no gap", defaults, {.sessions = 1}, 0.5 + std::log(2.0)},
        {"habit of 9 sessions", defaults, {.sessions = 9}, 0.5 + std::log(10.0)},
        {"a third of the coins from time away",
         defaults,
         {.sessions = 1, .offlineShare = 1.0 / 3},
         0.5 + std::log(2.0) + 1.0 / 3},
        {"cap hit", defaults, {.sessions = 1, .capHit = true}, std::log(2.0)},
        {"full board", defaults, {.sessions = 1, .boardFull = true}, std::log(2.0)},
        {"half a day away", defaults, {.sessions = 1, .gapDays = 0.5}, std::log(2.0)},
        {"everything against",
         {.base = 1, .habit = 2, .earnings = 3, .capHit = 4, .boardFull = 5, .perDayAway = 6},
         {.sessions = 3, .offlineShare = 0.5, .capHit = true, .boardFull = true, .gapDays = 2},
         1 + 2 * std::log(4.0) + 1.5 - 4 - 5 - 12},
        {"a sure comeback",
         {.base = 50, .habit = 0, .earnings = 0, .capHit = 0, .boardFull = 0, .perDayAway = 0},
         {.sessions = 40, .capHit = true, .gapDays = 1},
         50},
    };
    for (const auto& c : cases) {
        ReturnModel model;
        model.enabled = true;
        model.parameters = c.parameters;
        // The tolerance leaves room for rounding when the terms are summed in another order.
        EXPECT_NEAR(model.Chance(c.comeback), 1.0 / (1.0 + std::exp(-c.odds)), 1e-12) << c.name;
        // Switched off, the weights must not matter, so even the rows with low odds have to give
        // exactly 1.
        model.enabled = false;
        EXPECT_EQ(model.Chance(c.comeback), 1.0) << c.name << ": off, everyone comes back";
    }
    ReturnModel sure;
    // Naming the group switches the model on, and the weights it leaves out keep their defaults.
    ASSERT_EQ(ReturnModel::Read(nlohmann::json::parse(R"({"base": 50})"), sure), "");
    EXPECT_TRUE(sure.enabled);
    // The odds are 50 + ln 2 - 0.5 - 0.5 - 1, about 48.7. e^-48.7 is far below the precision of a
    // double next to 1, so the chance rounds to exactly 1 and can be compared without a tolerance.
    EXPECT_EQ(sure.Chance({.sessions = 1, .capHit = true, .boardFull = true, .gapDays = 1}), 1.0);
}

std::filesystem::path WriteTuning(const std::string& text) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-returns");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "tune.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the caller loads the path.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

TEST(LabReturnModel, TheLabsOwnGroupsAreReadOrRefusedNamingTheKey) {
    const struct {
        std::string document;
        std::string message;  // empty: accepted
    } cases[] = {
        {R"({"returns": {}})", ""},
        {R"({"returns": {"capHit": 2}, "schedule": {"skipChance": 0.5}, "offline": {"capSeconds": 28800}})", ""},
        {R"({"returns": {"cap": 2}})", "returns.cap: unknown name"},
        {R"({"returns": {"base": "high"}})", "returns.base: expected a number"},
        {R"({"returns": {"base": 51}})", "returns.base: 51 is above 50, the most it can be"},
        {R"({"returns": 3})", "returns: not an object"},
        {R"({"schedule": {"skipChance": 1}})", "schedule.skipChance: 1 is above 0.95, the most it can be"},
        {R"({"schedule": {"lengthSpread": -0.1}})", "schedule.lengthSpread: -0.1 is below 0, the least it can be"},
        {R"({"returns": {}, "offline": {"capSeconds": -1}})", "offline.capSeconds: -1 is below 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto tuning = App::Lab::Tuning::Load(WriteTuning(c.document), error);
        // Each accepted document names the returns group, so the model must come out enabled, even
        // from an empty group.
        if (c.message.empty()) {
            // Stops the test here, because the next line dereferences the result.
            ASSERT_TRUE(tuning) << c.document << ": " << error;
            EXPECT_TRUE(tuning->Returns().enabled) << c.document;
            continue;
        }
        EXPECT_FALSE(tuning) << c.document;
        // Only the start of the error is compared, so the loader may add detail after it. An error
        // shorter than the expected text fails the comparison.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
    std::string error;
    const auto varied =
        App::Lab::Tuning::Load(WriteTuning(R"({"schedule": {"startSpreadMinutes": 15, "skipChance": 0.25}})"), error);
    ASSERT_TRUE(varied) << error;
    // Without a returns group the model stays off, although other groups were read.
    EXPECT_FALSE(varied->Returns().enabled);
    // A copy, so the kind looked up again below still has its own values to compare with.
    PlayerSchedule evening = *PlayerSchedule::ForKind("evening");
    varied->AdjustSchedule(evening);
    EXPECT_EQ(evening.variation.startSpreadMinutes, 15);
    EXPECT_EQ(evening.variation.skipChance, 0.25);
    EXPECT_EQ(evening.variation.lengthSpread, PlayerSchedule::ForKind("evening")->variation.lengthSpread)
        << "what the group does not name stays the kind's";
}

// One in-process run of the lab on its own scratch store.
App::Lab::SimulationResult Play(const PlayerSchedule& schedule, int days, const ReturnModel& returns, uint32_t seed) {
    const Engine::LogCapture log;
    App::Lab::LabSandbox sandbox(App::Lab::LabSandbox::DefaultStart(), seed);
    // An EXPECT, since ASSERT returns without a value and cannot be used in a function that
    // returns a result.
    EXPECT_TRUE(sandbox.Ready());
    App::Lab::SimulationSettings settings;
    settings.days = days;
    settings.schedule = schedule;
    // The same start as the sandbox above, so the schedule and the store begin at one moment.
    settings.start = App::Lab::LabSandbox::DefaultStart();
    settings.seed = seed;
    settings.returns = returns;
    App::Lab::GreedyPlayer player(App::Lab::AdPolicy::None, seed);
    App::Lab::Simulation simulation(settings, player);
    return simulation.Run();
}

// The CSV files of a report (what a run is compared by).
std::string Csvs(const App::Lab::SimulationResult& result) {
    // Built without an output folder, since only the CSV texts are wanted.
    const App::Lab::LabReport report(std::filesystem::path(), {}, result);
    return report.TimelineCsv() + report.MilestonesCsv() + report.SessionsCsv() + report.DaysCsv() + report.ShopCsv();
}

TEST(LabReturnModel, AChanceOf1PlaysTheFixedClockExactlyAndAChanceOf0EndsAfterTheFirstSession) {
    const PlayerSchedule idle = *PlayerSchedule::ForKind("idle");
    const App::Lab::SimulationResult fixed = Play(idle, 2, ReturnModel{}, 5);
    ReturnModel sure;
    sure.enabled = true;
    sure.parameters.base = 50;
    const App::Lab::SimulationResult returning = Play(idle, 2, sure, 5);
    // The row checks below count on six sessions, three a day for two days.
    ASSERT_EQ(fixed.sessions, 6);
    EXPECT_EQ(Csvs(returning), Csvs(fixed));
    EXPECT_FALSE(returning.left);
    for (const auto& s : returning.sessionRows) {
        // The last session has no later visit to draw for, so its chance is marked -1, yet it
        // still counts as returned.
        EXPECT_EQ(s.returnChance, s.number < 6 ? 1.0 : -1.0) << "session " << s.number;
        EXPECT_TRUE(s.returned);
    }

    // Copied from the sure model, so it is already enabled.
    ReturnModel never = sure;
    never.parameters.base = -50;
    const App::Lab::SimulationResult gone = Play(idle, 2, never, 5);
    EXPECT_TRUE(gone.left);
    ASSERT_EQ(gone.sessionRows.size(), 1u);
    EXPECT_FALSE(gone.sessionRows[0].returned);
    // From the close at 08:02 to the visit at 13:00, with nothing given back yet.
    const double p = gone.sessionRows[0].returnChance;
    // ln(p / (1 - p)) undoes the logistic and gives back the odds: -50 + 0.693 - 0.207, about
    // -49.51. The tolerance of 0.001 is roughly 86 seconds of gap at one point per day away.
    EXPECT_NEAR(std::log(p / (1 - p)), -50 + std::log(2.0) - (5.0 - 2.0 / 60.0) / 24.0, 1e-3);
    EXPECT_LT(gone.calendarSeconds, 86400.0) << "nothing played after the player left";

    // Each comeback: the time away since the last save and, past the offline cap, a cap hit; the popup's
    // offline earnings are the capped time at the rate of the production left behind.
    const auto& offline = Content::GameContent::Get().economy.offline;
    int offered = 0;
    // Starts at the second session, since the first has none before it to measure the time away
    // from.
    for (size_t i = 1; i < fixed.sessionRows.size(); ++i) {
        const auto& s = fixed.sessionRows[i];
        const auto& before = fixed.sessionRows[i - 1];
        const double gap = s.startCalendarSeconds - (before.startCalendarSeconds + before.playSeconds);
        // Time away runs from the last save, which can come before the close, hence a minute plus
        // a second of slack.
        EXPECT_NEAR(s.awaySeconds, gap, 61.0) << "session " << s.number << ": the last save is at most a minute old";
        EXPECT_EQ(s.capHit, s.awaySeconds > offline.capSeconds) << "session " << s.number;
        if (s.offlineCoins <= 0) continue;
        ++offered;
        double production = 0;
        // Keeps the last row at or before the comeback, which relies on the timeline being in time
        // order.
        for (const auto& row : fixed.timeline)
            if (row.calendarSeconds <= s.startCalendarSeconds) production = row.production;
        // For example, with a cap of 10800 s, a rate of 0.1 and a production of 10, five hours
        // away would pay 10800 * 0.1 * 10 = 10800 coins.
        EXPECT_NEAR(s.offlineCoins,
                    std::min(s.awaySeconds, static_cast<double>(offline.capSeconds)) * offline.rate * production,
                    0.02 * s.offlineCoins)
            << "session " << s.number;
    }
    // Guards against the loop passing because it skipped the earnings check at each comeback.
    EXPECT_GT(offered, 0) << "the popup offered earnings at some comeback";
}

TEST(LabReturnModel, VariedVisitsStrayFromTheClockTheSameWayForTheSameSeed) {
    PlayerSchedule brief{{{8 * 3600.0, 40.0}, {12 * 3600.0, 40.0}, {20 * 3600.0, 40.0}}, {}};
    brief.variation = {.startSpreadMinutes = 30, .lengthSpread = 0.5, .skipChance = 0.3};
    const App::Lab::SimulationResult a = Play(brief, 3, ReturnModel{}, 7);
    const App::Lab::SimulationResult b = Play(brief, 3, ReturnModel{}, 7);
    EXPECT_EQ(Csvs(a), Csvs(b));
    // Three visits on each of three days would make nine.
    EXPECT_LT(a.sessions, 9) << "some visits skipped";
    EXPECT_GT(a.sessions, 2);
    int offClock = 0, otherLength = 0;
    for (const auto& s : a.sessionRows) {
        // The planned starts are whole hours, so the remainder shows the shift: 12:15 gives 900. A
        // start just before the hour gives nearly 3600, so both ends count as on the clock.
        const double minute = std::fmod(s.startCalendarSeconds, 3600.0);
        if (minute > 1.0 && minute < 3599.0) ++offClock;
        if (std::fabs(s.playSeconds - 40.0) > 1.0) ++otherLength;
    }
    // This holds for the chosen seed: a random shift could also land within a second of the hour,
    // so a change in how numbers are drawn can upset it.
    EXPECT_EQ(offClock, a.sessions) << "no visit starts on the hour";
    EXPECT_EQ(otherLength, a.sessions) << "no visit lasts its planned 40 s";
}

}  // namespace
