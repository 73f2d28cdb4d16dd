/*
 * Plays a social platform for one local player: achievements and best scores live as JSON tables
 * in the preferences, sign-in and view state in a process-wide SandboxState. Reports and score
 * loading work on the tables during the call if the player is signed in; only the callback waits,
 * through Sdk::AnswerLater. Tables are read afresh through Stored on every access and written back
 * whole through Store, so no copy in memory can go stale. ReadProgress and ReadScore bring stored
 * numbers into range, and ShowView turns the same tables into rows of text for a SocialView.
 */
#include "sdk/Social/Social.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/World.h"
#include "engine/Platform/PlayerPrefs.h"
#include "sdk/Common/MainThread.h"
#include "sdk/Social/SocialView.h"

namespace Sdk::Social {

namespace {
// Where the sandbox keeps what a real platform keeps on its servers.
constexpr const char* achievementsKey = "Sdk.Social.Achievements";
constexpr const char* scoresKey = "Sdk.Social.Scores";
constexpr const char* localUser = "LocalPlayer";

struct SandboxState {
    SocialSettings settings;
    // Optional, so that a scripted failure (false) differs from no script at all.
    std::optional<bool> nextSignIn;
    bool authenticated = false;
    int signInAttempts = 0;
    std::vector<std::string> viewsShown;
    // Meaningful only while view is set. The view can go away without CloseView being called, so
    // readers check view first and clear a leftover name.
    std::string openView;
    Engine::Ref<SocialView> view;
};

SandboxState& State() {
    static SandboxState state;
    return state;
}

// The stored table of one kind; anything in the store that is not an object of numbers is read as empty.
nlohmann::json Stored(const char* key) {
    const std::string text = Engine::PlayerPrefs::GetString(key, "{}");
    // With exceptions turned off, broken text yields a discarded value, which is not an object
    // either, so the one test below covers both cases.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) {
        if (text != "{}") Engine::Log::Warning(std::string("Social: stored ") + key + " is unreadable; starting empty");
        return nlohmann::json::object();
    }
    // erase returns the element after the removed one, which is why the iterator advances only
    // when an entry is kept. A table {"a":5,"b":"x"} comes out as {"a":5}, and callers can then
    // convert entries to numbers without a type error.
    for (auto it = value.begin(); it != value.end();) {
        if (it->is_number())
            ++it;
        else
            it = value.erase(it);
    }
    return value;
}

// A progress as stored, brought back into 0..100 here: the store is a file anyone can edit, and a value out of
// range would overflow the whole-percent conversion of the view.
double ReadProgress(const nlohmann::json& value) {
    // The value must be a number, which Stored guarantees. 250 reads as 100, -3 as 0, and a value
    // that is not finite as 0.
    const double progress = value.get<double>();
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 100.0) : 0.0;
}

// A stored score as a signed 64-bit value; an unsigned one past its range reads as the highest.
int64_t ReadScore(const nlohmann::json& value) {
    // Callers check is_number_integer first, which is also true of unsigned values. Converting
    // 9223372036854775808 directly would give a negative score, hence the test before the cast.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return INT64_MAX;
    return value.get<int64_t>();
}

// Saved at once, so a reported result does not depend on a later save.
void Store(const char* key, const nlohmann::json& value) {
    Engine::PlayerPrefs::SetString(key, value.dump());
    Engine::PlayerPrefs::Save();
}

// Made-up rivals, the same on every run for the same leaderboard.
std::vector<Score> Rivals(const std::string& leaderboardID) {
    static const char* const names[] = {"MergeMaster", "EggWhisperer", "CoinHoarder", "TileTamer"};
    // The hash is spelled out because std::hash does not promise the same value across library
    // implementations or runs. Unsigned arithmetic wraps by definition, and unsigned char keeps
    // bytes above 127 from turning negative.
    uint32_t h = 2166136261u;
    for (unsigned char c : leaderboardID) h = (h ^ c) * 16777619u;
    // The base lies in 1000..9999 and the factors run 40, 20, 10, 5, so the rivals come out from
    // highest to lowest: a base of 2500 gives 100000, 50000, 25000 and 12500.
    const int64_t base = 1000 + static_cast<int64_t>(h % 9000u);
    std::vector<Score> rivals;
    int64_t factor = 40;
    for (const char* name : names) {
        rivals.push_back(Score{name, base * factor, "", 0});
        factor /= 2;
    }
    return rivals;
}

void ShowView(const std::string& kind) {
    SandboxState& s = State();
    // Drops the oldest name once the list is full, so the record keeps the latest views and cannot
    // grow without bound.
    if (s.viewsShown.size() >= Social::RecordedViews) s.viewsShown.erase(s.viewsShown.begin());
    s.viewsShown.push_back(kind);
    // Only one view is up at a time; the former one is closed before its handle is replaced.
    if (s.view) s.view->Close();
    s.openView = kind;
    std::vector<std::string> rows;
    std::string title;
    if (kind == "achievements") {
        title = "Achievements";
        // Progress is rounded down, so 99.9 shows as 99% and 100% appears only for a finished
        // achievement.
        for (const auto& [id, progress] : Social::Achievements())
            rows.push_back(id + "   " + std::to_string(static_cast<int>(std::floor(progress))) + "%");
        if (rows.empty()) rows.push_back("No achievements yet");
    } else {
        title = "Leaderboards";
        // Each board with the local player's best and where it stands among the rivals.
        for (const auto& [id, best] : Social::BestScores()) {
            const std::vector<Score> rivals = Rivals(id);
            // The place is one more than the number of higher rivals: a best of 30000 against
            // 100000, 50000, 25000 and 12500 has two above it and shows as #3 of 5. The
            // init-capture is there because C++ before C++20 does not let a lambda capture a
            // structured binding directly.
            const auto above =
                std::count_if(rivals.begin(), rivals.end(), [best = best](const Score& r) { return r.value > best; });
            rows.push_back(id + "   " + Social::FormatScore(best) + "   #" + std::to_string(above + 1) + " of " +
                           std::to_string(rivals.size() + 1));
        }
        if (rows.empty()) rows.push_back("No scores yet");
    }
    Engine::Log::Info("Social: showing the " + kind + " view");
    // Without a world the request is still recorded and logged, but no view is created.
    if (Engine::World::Current()) s.view = SocialView::Open(title, rows);
}
}  // namespace

void Social::Authenticate(std::function<void(bool)> callback) {
    SandboxState& s = State();
    ++s.signInAttempts;
    // The outcome is fixed now and the script used up, so changing the settings or scripting
    // another result before the answer arrives does not affect this attempt.
    const bool succeeds = s.nextSignIn.value_or(s.settings.signInSucceeds);
    s.nextSignIn.reset();
    Sdk::AnswerLater("Social", s.settings.latencyFrames, [succeeds, callback = std::move(callback)] {
        SandboxState& state = State();
        // A failed attempt does not sign out a player who is already in.
        if (succeeds) state.authenticated = true;
        Engine::Log::Info(std::string("Social: sign-in of ") + localUser + (succeeds ? " succeeded" : " failed"));
        // Called after the signed-in flag is set, so the callback can report progress or scores
        // straight away.
        if (callback) callback(succeeds);
    });
}

bool Social::IsAuthenticated() {
    return State().authenticated;
}
std::string Social::LocalUserName() {
    return localUser;
}

void Social::ShowAchievementsUI() {
    ShowView("achievements");
}
void Social::ShowLeaderboardUI() {
    ShowView("leaderboards");
}

void Social::ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback) {
    // Sign-in is judged at the moment of the call: a report sent while Authenticate is still
    // waiting fails, even if its own answer would come later. NaN must be refused here because
    // std::clamp would pass it through.
    const bool ok = State().authenticated && !achievementID.empty() && std::isfinite(progress);
    if (ok) {
        nlohmann::json table = Stored(achievementsKey);
        const double clamped = std::clamp(progress, 0.0, 100.0);
        // Progress only rises. With 40 stored, a report of 30 writes nothing and one of 150 stores
        // 100; the callback gets true in both cases, since the report itself was accepted.
        if (!table.contains(achievementID) || ReadProgress(table[achievementID]) < clamped) {
            table[achievementID] = clamped;
            Store(achievementsKey, table);
        }
    }
    Sdk::AnswerLater("Social", State().settings.latencyFrames, [ok, callback = std::move(callback)] {
        if (callback) callback(ok);
    });
}

void Social::ReportScore(int64_t score, const std::string& leaderboardID, std::function<void(bool)> callback) {
    const bool ok = State().authenticated && !leaderboardID.empty();
    if (ok) {
        nlohmann::json table = Stored(scoresKey);
        // Stored lets fractions through, but a score must be an integer, so an entry such as 12.5
        // is replaced by whatever score comes in. The integer test has to come before ReadScore,
        // which would cut the fraction off.
        if (!table.contains(leaderboardID) || !table[leaderboardID].is_number_integer() ||
            ReadScore(table[leaderboardID]) < score) {
            table[leaderboardID] = score;
            Store(scoresKey, table);
        }
    }
    Sdk::AnswerLater("Social", State().settings.latencyFrames, [ok, callback = std::move(callback)] {
        if (callback) callback(ok);
    });
}

void Social::LoadScores(const std::string& leaderboardID, std::function<void(const std::vector<Score>&)> callback) {
    // Stays empty when the player is signed out or the id is empty; the callback still runs and
    // receives the empty list.
    std::vector<Score> entries;
    if (State().authenticated && !leaderboardID.empty()) {
        entries = Rivals(leaderboardID);
        const nlohmann::json table = Stored(scoresKey);
        if (auto it = table.find(leaderboardID); it != table.end() && it->is_number_integer())
            entries.push_back(Score{localUser, ReadScore(*it), "", 0});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Score& a, const Score& b) { return a.value > b.value; });
        // Ranks count up from 1 without sharing, so two equal scores get different ranks.
        // Formatting waits until here because Rivals leaves rank and text unset.
        int rank = 0;
        for (Score& e : entries) {
            e.rank = ++rank;
            e.formattedValue = FormatScore(e.value);
        }
    }
    // The list is moved into the lambda as it stands now; a score reported before the callback
    // runs is not in it.
    Sdk::AnswerLater("Social", State().settings.latencyFrames,
                     [entries = std::move(entries), callback = std::move(callback)] {
                         if (callback) callback(entries);
                     });
}

double Social::AchievementProgress(const std::string& achievementID) {
    const nlohmann::json table = Stored(achievementsKey);
    auto it = table.find(achievementID);
    // An achievement never reported and one stored at 0 look the same to the caller.
    return it == table.end() ? 0.0 : ReadProgress(*it);
}

std::vector<std::pair<std::string, double>> Social::Achievements() {
    std::vector<std::pair<std::string, double>> out;
    const nlohmann::json table = Stored(achievementsKey);
    for (auto it = table.begin(); it != table.end(); ++it) out.emplace_back(it.key(), ReadProgress(*it));
    return out;
}

std::vector<std::pair<std::string, int64_t>> Social::BestScores() {
    std::vector<std::pair<std::string, int64_t>> out;
    const nlohmann::json table = Stored(scoresKey);
    // Skips fractional entries, as LoadScores does, so both agree on which boards have a score.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->is_number_integer()) out.emplace_back(it.key(), ReadScore(*it));
    return out;
}

void Social::Configure(const SocialSettings& settings) {
    State().settings = settings;
}
const SocialSettings& Social::Settings() {
    return State().settings;
}
void Social::SetNextSignIn(bool succeeds) {
    State().nextSignIn = succeeds;
}
void Social::SignOut() {
    // Takes only the sign-in flag away; the stored achievements and scores remain for the next
    // sign-in.
    State().authenticated = false;
}
const std::vector<std::string>& Social::ViewsShown() {
    return State().viewsShown;
}

std::string Social::OpenView() {
    SandboxState& s = State();
    // A new world (a relaunch, a test) has no view up, whatever was open before.
    if (!s.view) s.openView.clear();
    return s.openView;
}

bool Social::CloseView() {
    SandboxState& s = State();
    // No view is up, perhaps because its world ended, so only the leftover name is cleared and the
    // caller learns that nothing was closed.
    if (!s.view) {
        s.openView.clear();
        return false;
    }
    s.view->Close();
    s.view.Reset();
    // Logged before the name is cleared, since the message needs it.
    Engine::Log::Info("Social: closed the " + s.openView + " view");
    s.openView.clear();
    return true;
}

int Social::SignInAttempts() {
    return State().signInAttempts;
}

void Social::ResetForTests() {
    // The view is closed first because replacing the state drops the only handle held here. The
    // tables in the preferences are not touched by this reset.
    if (State().view) State().view->Close();
    State() = SandboxState{};
}

std::string Social::FormatScore(int64_t value) {
    const bool negative = value < 0;
    // Through unsigned so that the lowest value does not overflow when negated.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: for 1234567 that is at
        // i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The test for i > 0 keeps 123 from
        // becoming ,123.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign is added after grouping so that it does not count as a digit: -1500 becomes -1,500.
    return negative ? "-" + out : out;
}

namespace {
const Engine::ProcessState::Entry socialPlatformReset{"social platform", Engine::ProcessState::Scope::Machine,
                                                      Engine::ProcessState::SdkRank, &Social::ResetForTests};
}  // namespace

}  // namespace Sdk::Social
