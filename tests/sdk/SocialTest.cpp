/*
 * Exercises the social platform sandbox: sign-in, leaderboards, achievement progress, stored
 * values and the views that show them. Calls that answer through a callback do so after a
 * configured number of frames, so the helpers start a call, step past that latency and then look
 * at the result. Progress and best scores live in the preferences as JSON; several tests write
 * that store directly to see how bad content is read. Loading rivals needs a sign-in first, while
 * the views open without one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Text.h"
#include "sdk/Social/Social.h"
#include "sdk/Social/SocialView.h"
#include "tests/support/SocialSandbox.h"

namespace {

using Sdk::Social::Score;
using Sdk::Social::Social;

class SocialTest : public TestSupport::SocialSandboxTest {
protected:
    void SignIn() {
        Social::Authenticate({});
        Step(Social::Settings().latencyFrames + 1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Social::IsAuthenticated());
    }
    std::vector<Score> Load(const std::string& board) {
        // The optional tells an answer with an empty list from no answer at all. The callback
        // writes to this local by reference, so it has to run before Load returns, which the steps
        // below provide for.
        std::optional<std::vector<Score>> loaded;
        Social::LoadScores(board, [&](const std::vector<Score>& s) { loaded = s; });
        EXPECT_FALSE(loaded) << "answered inside the call";
        Step(Social::Settings().latencyFrames + 1);
        EXPECT_TRUE(loaded);
        return loaded.value_or(std::vector<Score>{});
    }
};

TEST_F(SocialTest, SignInAnswersOnceAfterTheConfiguredLatency) {
    const struct {
        bool standing;
        // An outcome set for the next sign-in only, against the standing one. With standing true
        // and next false, the first attempt fails and the second succeeds.
        std::optional<bool> next;
        bool first;
        bool second;
    } cases[] = {{true, std::nullopt, true, true},
                 {false, std::nullopt, false, false},
                 {true, false, false, true},
                 {false, true, true, false}};
    for (const auto& c : cases) {
        Social::ResetForTests();
        // The 3 is the latency in frames: after two steps nothing has answered, after the third
        // exactly one answer is there.
        Social::Configure({c.standing, 3});
        if (c.next) Social::SetNextSignIn(*c.next);
        std::vector<bool> answers;
        Social::Authenticate([&](bool ok) { answers.push_back(ok); });
        Step(2);
        EXPECT_TRUE(answers.empty());
        Step(1);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.first);
        EXPECT_EQ(Social::IsAuthenticated(), c.first);
        Social::SignOut();
        Social::Authenticate([&](bool ok) { answers.push_back(ok); });
        // More frames than the latency, so a callback that fired twice would show up in the count.
        Step(5);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[1], c.second);
    }
}

TEST_F(SocialTest, LoadedScoresRankTheLocalPlayerAmongRivals) {
    // Without a sign-in the callback still runs, with an empty list.
    EXPECT_TRUE(Load("highscore").empty()) << "not signed in";
    SignIn();
    const std::vector<Score> rivalsOnly = Load("highscore");
    // Stops the test here if the list is too short for the index used below.
    ASSERT_GE(rivalsOnly.size(), 3u);
    for (const Score& s : rivalsOnly) EXPECT_NE(s.userID, Social::LocalUserName());
    // Just above the second rival: second place.
    const int64_t score = rivalsOnly[1].value + 1;
    Social::ReportScore(score, "highscore", {});
    const std::vector<Score> entries = Load("highscore");
    ASSERT_EQ(entries.size(), rivalsOnly.size() + 1);
    EXPECT_EQ(entries[1].userID, Social::LocalUserName());
    EXPECT_EQ(entries[1].rank, 2);
    EXPECT_EQ(entries[1].formattedValue, Social::FormatScore(score));
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_GE(entries[i - 1].value, entries[i].value);
}

TEST_F(SocialTest, ProgressAndBestScoresSurviveARelaunchAndUnreadableStoresReadEmpty) {
    SignIn();
    // Progress keeps its highest value and stops at 100: 40 then 20 stays 40, and 250 becomes 100.
    // Scores likewise keep the best, so -5 does not replace 70.
    Social::ReportProgress("a", 40.0, {});
    Social::ReportProgress("a", 20.0, {});  // never backwards
    Social::ReportProgress("b", 250.0, {});
    Social::ReportScore(70, "board", {});
    Social::ReportScore(-5, "board", {});
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Social::Achievements(), (std::vector<std::pair<std::string, double>>{{"a", 40.0}, {"b", 100.0}}));
    EXPECT_EQ(Social::BestScores(), (std::vector<std::pair<std::string, int64_t>>{{"board", 70}}));

    // Covers a wrong outer type, text that is no JSON, and objects whose members are not numbers.
    // All have to read as empty rather than throw.
    for (const char* stored : {"[1,2]", "not json", "{\"a\":\"x\",\"b\":null}", "{\"a\":{\"b\":1}}"}) {
        SCOPED_TRACE(stored);
        Engine::PlayerPrefs::SetString("Sdk.Social.Achievements", stored);
        Engine::PlayerPrefs::SetString("Sdk.Social.Scores", stored);
        EXPECT_TRUE(Social::Achievements().empty());
        EXPECT_TRUE(Social::BestScores().empty());
        EXPECT_EQ(Social::AchievementProgress("a"), 0.0);
        // And the platform still takes a new report over it.
        Social::ReportScore(3, "board", {});
        // The 3 counts as the best because the unreadable store holds no earlier score; the next
        // round overwrites it again.
        EXPECT_EQ(Social::BestScores(), (std::vector<std::pair<std::string, int64_t>>{{"board", 3}}));
    }
}

TEST_F(SocialTest, StoredNumbersOutOfRangeReadBackClamped) {
    // The store is a file anyone can edit: what comes back is brought into range where it is read.
    Engine::PlayerPrefs::SetString("Sdk.Social.Achievements", "{\"a\":3e9,\"b\":-7.5,\"c\":42.5}");
    // This is 2^64 - 1, beyond int64_t. A plain conversion would typically turn it into -1, so the
    // expected value is the int64_t maximum.
    Engine::PlayerPrefs::SetString("Sdk.Social.Scores", "{\"board\":18446744073709551615}");
    EXPECT_EQ(Social::Achievements(),
              (std::vector<std::pair<std::string, double>>{{"a", 100.0}, {"b", 0.0}, {"c", 42.5}}));
    EXPECT_EQ(Social::AchievementProgress("a"), 100.0);
    EXPECT_EQ(Social::BestScores(),
              (std::vector<std::pair<std::string, int64_t>>{{"board", std::numeric_limits<int64_t>::max()}}));
    // The view converts each progress to whole percents.
    Social::ShowAchievementsUI();
    Step();
    Engine::GameObject* row = Engine::GameObject::Find("[SocialView]/page/row/text");
    ASSERT_NE(row, nullptr);
    // Unclamped, 3e9 would not fit a 32-bit int when converted to whole percents.
    EXPECT_EQ(row->GetComponent<Engine::Text>()->GetText(), "a   100%");
    // A lower report than the clamped value does not replace it.
    SignIn();
    Social::ReportProgress("a", 60.0, {});
    EXPECT_EQ(Social::AchievementProgress("a"), 100.0);
}

TEST_F(SocialTest, AViewIsATopCanvasThatCloses) {
    Social::ShowAchievementsUI();
    Step();
    Engine::GameObject* view = Engine::GameObject::Find("[SocialView]");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetComponent<Engine::Canvas>(), nullptr);
    // Pinned to the view's own constant, which decides what it is drawn over.
    EXPECT_EQ(view->GetComponent<Engine::Canvas>()->SortingOrder(), Sdk::Social::SocialView::SortingOrder);
    EXPECT_NE(Engine::GameObject::Find("[SocialView]/shade"), nullptr);
    // Another view replaces it rather than piling up.
    Social::ShowLeaderboardUI();
    Step();
    EXPECT_EQ(Social::OpenView(), "leaderboards");
    // CloseView tells whether there was a view to close: true here, false once none is open. The
    // frame stepped in between lets the object disappear from Find.
    EXPECT_TRUE(Social::CloseView());
    Step();
    EXPECT_EQ(Engine::GameObject::Find("[SocialView]"), nullptr);
    EXPECT_EQ(Social::OpenView(), "");
    EXPECT_FALSE(Social::CloseView());
    // The record keeps views in the order they were opened, including those replaced or closed
    // since.
    EXPECT_EQ(Social::ViewsShown(), (std::vector<std::string>{"achievements", "leaderboards"}));
}

TEST_F(SocialTest, TheRecordOfViewsKeepsTheLastOnes) {
    // Fills the record to its limit; the view after it makes one too many, so the oldest entry has
    // to drop out and the size stay the same.
    for (size_t i = 0; i < Social::RecordedViews; ++i) Social::ShowAchievementsUI();
    Social::ShowLeaderboardUI();
    Step();
    ASSERT_EQ(Social::ViewsShown().size(), Social::RecordedViews);
    EXPECT_EQ(Social::ViewsShown().back(), "leaderboards");
    EXPECT_EQ(Social::ViewsShown().front(), "achievements");
}

TEST_F(SocialTest, TheLeaderboardsViewShowsTheBestScoreAndItsPlace) {
    SignIn();
    const std::vector<Score> rivals = Load("weekly");
    // One point above the second rival gives place 2, and the local player adds one to the total:
    // with 5 rivals the row ends in "#2 of 6".
    Social::ReportScore(rivals[1].value + 1, "weekly", {});
    Social::ShowLeaderboardUI();
    Step();
    Engine::GameObject* row = Engine::GameObject::Find("[SocialView]/page/row/text");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetComponent<Engine::Text>()->GetText(),
              "weekly   " + Social::FormatScore(rivals[1].value + 1) + "   #2 of " + std::to_string(rivals.size() + 1));
}

TEST_F(SocialTest, ScoresAreFormattedWithThousandsGroups) {
    const struct {
        // The minimum is listed because its magnitude, 9223372036854775808, is one more than
        // int64_t can hold, so negating it before formatting would overflow.
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {-1234, "-1,234"},
                 {123456789, "123,456,789"},
                 {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(Social::FormatScore(c.value), c.text) << c.value;
}

}  // namespace
