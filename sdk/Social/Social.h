#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Sdk::Social {

// One entry of a loaded leaderboard.
struct Score {
    std::string userID;
    int64_t value = 0;
    std::string formattedValue;  // as the platform shows it ("12,345")
    int rank = 0;                // 1 for the best
};

// The standing behaviour of the sandbox, and how many frames its answers take.
struct SocialSettings {
    bool signInSucceeds = true;
    int latencyFrames = 2;
};

// The platform's social interface (sign-in, achievements, leaderboards), as the game-services provider calls it.
// Here it is a sandbox: one local player, achievement progress and best scores kept in the preferences store,
// a few made-up rivals on every leaderboard, and the achievements and leaderboards views drawn as plain overlays
// above the game. Every answer comes on the main thread in a later frame, never inside the call.
class Social {
public:
    // Signs the local player in; callback(success) runs once.
    static void Authenticate(std::function<void(bool)> callback);
    static bool IsAuthenticated();
    // The local player's user name; the ids of their leaderboard entries are the same text.
    static std::string LocalUserName();

    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();

    // Progress in percent (0..100); an achievement keeps its highest. callback(success) may be empty.
    static void ReportProgress(const std::string& achievementID, double progress, std::function<void(bool)> callback);
    // A leaderboard keeps each player's best score. callback(success) may be empty.
    static void ReportScore(int64_t score, const std::string& leaderboardID, std::function<void(bool)> callback);
    // The leaderboard's entries, best first; empty when the player is not signed in.
    static void LoadScores(const std::string& leaderboardID, std::function<void(const std::vector<Score>&)> callback);

    // What the sandbox stores (read by tests, the console and the views).
    static double AchievementProgress(const std::string& achievementID);
    static std::vector<std::pair<std::string, double>> Achievements();
    static std::vector<std::pair<std::string, int64_t>> BestScores();

    // Scripting from tests and the console.
    static void Configure(const SocialSettings& settings);
    static const SocialSettings& Settings();
    // The outcome of the next sign-in only; later ones get the standing answer.
    static void SetNextSignIn(bool succeeds);
    static void SignOut();
    // The views shown so far, in order ("achievements", "leaderboards"): the last RecordedViews of them; and the
    // one up now (empty when none).
    static const std::vector<std::string>& ViewsShown();
    static constexpr size_t RecordedViews = 64;
    static std::string OpenView();
    // Closes the view that is up (as its close button does); false when none is.
    static bool CloseView();
    static int SignInAttempts();
    static void ResetForTests();

    // Formats a score as the views and the loaded entries show it: digits grouped by thousands.
    static std::string FormatScore(int64_t value);
};

}  // namespace Sdk::Social
