/*
 * Checks the game services facade and the providers behind it: which provider a platform selects,
 * what the entry points do without one, and when the delegate hears an answer. A test sets the
 * running platform, initialises the facade with a recording delegate, calls the static entry
 * points and steps frames until answers still on their way have arrived. Sdk::Social stands at the
 * far end and shows which sign-ins, views and achievements reached the platform. The facade is
 * static state, so a test that goes through several platforms resets it at the start of each
 * round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "sdk/Social/Social.h"
#include "tests/support/SocialSandbox.h"
#include "thirdparties/GameServices/GameServices.h"
#include "thirdparties/GameServices/GameServicesFactory.h"
#include "thirdparties/GameServices/GameServicesObjectAndroid.h"
#include "thirdparties/GameServices/GameServicesObjectEditor.h"
#include "thirdparties/GameServices/GameServicesObjectIOS.h"

namespace {

using Engine::RuntimePlatform;
using Ostrel::ThirdParties::GameServices::GameServices;
using Ostrel::ThirdParties::GameServices::GameServicesDelegate;
using Ostrel::ThirdParties::GameServices::GameServicesFactory;
using Ostrel::ThirdParties::GameServices::GameServicesObject;
using Sdk::Social::Social;

// Writes down every report it gets.
struct Journal : GameServicesDelegate {
    // Kept in order of arrival, so comparing the whole vector checks content, number and order of
    // the reports at once.
    std::vector<std::string> reports;
    void OnGameServicesAuthenticated(bool success) override { reports.push_back(success ? "auth:1" : "auth:0"); }
    void OnScoreLoaded(const std::string& score) override { reports.push_back("score:" + score); }
};

// The same as a scene component, which a scene change can destroy; it writes outside itself, so a report
// that reaches it after its end shows.
class JournalComponent : public Engine::Component, public GameServicesDelegate {
public:
    explicit JournalComponent(std::vector<std::string>* out) : out(out) {}
    void OnGameServicesAuthenticated(bool success) override { out->push_back(success ? "auth:1" : "auth:0"); }
    void OnScoreLoaded(const std::string& score) override { out->push_back("score:" + score); }

private:
    // Belongs to the test and must outlive the component.
    std::vector<std::string>* out;
};

class GameServicesTest : public TestSupport::SocialSandboxTest {
protected:
    // The platform has to be set first, because the provider is chosen inside InitGameServices and
    // not exchanged afterwards.
    void Init(RuntimePlatform platform, GameServicesDelegate* d) {
        Engine::Application::SetPlatform(platform);
        GameServices::InitGameServices(d);
    }
    // Steps one frame more than the configured latency, so an answer requested just before the
    // call has arrived on return. A latency of 3 frames, for example, gives 4 steps.
    void Settle() { Step(Social::Settings().latencyFrames + 1); }

    // Each test gets a new fixture and so an empty journal, but rounds of a loop inside one test
    // share it.
    Journal journal;
};

TEST_F(GameServicesTest, TheFactoryChoosesTheProviderByPlatform) {
    enum class Kind { None, Android, IOS };
    const struct {
        RuntimePlatform platform;
        Kind expected;
    } cases[] = {
        {RuntimePlatform::Android, Kind::Android},
        {RuntimePlatform::IPhonePlayer, Kind::IOS},
        {RuntimePlatform::Other, Kind::None},
    };
    // Null and a provider of any other type both read as None, so the two mobile providers are the
    // only ones told apart here.
    auto kindOf = [](const GameServicesObject* p) {
        if (!p) return Kind::None;
        if (dynamic_cast<const Ostrel::ThirdParties::GameServices::GameServicesObjectAndroid*>(p)) return Kind::Android;
        if (dynamic_cast<const Ostrel::ThirdParties::GameServices::GameServicesObjectIOS*>(p)) return Kind::IOS;
        return Kind::None;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        EXPECT_EQ(kindOf(GameServicesFactory::For(c.platform).get()), c.expected);
        // The facade asks the factory with the running platform.
        GameServices::ResetForTests();
        // Depends on the reset just before: an initialised facade keeps its provider, and the
        // second round would still find the Android one.
        Init(c.platform, &journal);
        // Holds for Other as well: the instance exists there and only its provider is null. It is
        // an ASSERT because the next line dereferences the pointer.
        ASSERT_NE(GameServices::Instance(), nullptr);
        EXPECT_EQ(kindOf(GameServices::Instance()->Provider()), c.expected);
    }
}

TEST_F(GameServicesTest, BeforeInitAndWithoutAProviderEveryEntryPointDoesNothing) {
    // The first round has no instance at all, the second has an instance without a provider. Both
    // ways of having nothing to forward to must stay silent.
    for (bool initialised : {false, true}) {
        SCOPED_TRACE(initialised);
        GameServices::ResetForTests();
        if (initialised) Init(RuntimePlatform::Other, &journal);
        GameServices::Authenticate();
        GameServices::ShowAchievementsUI();
        GameServices::ShowAllLeaderboardsUI();
        GameServices::ShowLeaderboardUI("board");
        GameServices::UnlockAchievement("first");
        GameServices::ReportScore("board", 10);
        GameServices::GetScore("board");
        GameServices::SignOut();
        // Gives a delayed report the time to arrive; without it the empty journal would prove only
        // that nothing was answered at once.
        Settle();
        EXPECT_FALSE(GameServices::IsAuthenticated());
        EXPECT_EQ(GameServices::Instance() != nullptr, initialised);
        EXPECT_TRUE(journal.reports.empty());
        EXPECT_EQ(Social::SignInAttempts(), 0);
        EXPECT_TRUE(Social::ViewsShown().empty());
        EXPECT_TRUE(Social::Achievements().empty());
    }
}

TEST_F(GameServicesTest, ASecondInitWithAnotherDelegateChangesNothing) {
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        SCOPED_TRACE(static_cast<int>(platform));
        GameServices::ResetForTests();
        Journal first;
        Journal second;
        Init(platform, &first);
        GameServicesObject* provider = GameServices::Instance()->Provider();
        // Switches to the other mobile platform, so a second initialisation that chose again would
        // come up with a different provider.
        Engine::Application::SetPlatform(platform == RuntimePlatform::Android ? RuntimePlatform::IPhonePlayer
                                                                              : RuntimePlatform::Android);
        GameServices::InitGameServices(&second);
        EXPECT_EQ(GameServices::Instance()->Provider(), provider);
        GameServices::Authenticate();
        // Covers both timings: Android has already answered inside Authenticate, iOS answers
        // during these frames.
        Settle();
        EXPECT_EQ(first.reports, std::vector<std::string>{"auth:1"});
        EXPECT_TRUE(second.reports.empty());
    }
}

TEST_F(GameServicesTest, ProvidersWithoutAServiceSignInAtOnceAndAlwaysCountAsSignedIn) {
    Ostrel::ThirdParties::GameServices::GameServicesObjectAndroid android;
    Ostrel::ThirdParties::GameServices::GameServicesObjectEditor editor;
    // The casts give both elements one type; from two different pointer types the list's element
    // type could not be deduced.
    for (GameServicesObject* provider :
         {static_cast<GameServicesObject*>(&android), static_cast<GameServicesObject*>(&editor)}) {
        Journal j;
        provider->Init(&j);
        // True even before the first Authenticate.
        EXPECT_TRUE(provider->IsAuthenticated());
        provider->Authenticate();
        // Inside the call, before any frame.
        EXPECT_EQ(j.reports, std::vector<std::string>{"auth:1"});
        provider->GetScore("board");
        provider->ShowAchievementsUI();
        Settle();
        // Still just the sign-in report: GetScore without a service sends no score, not even an
        // empty one.
        EXPECT_EQ(j.reports.size(), 1u);
        EXPECT_TRUE(Social::ViewsShown().empty());
        EXPECT_EQ(Social::SignInAttempts(), 0);
    }
    // Through the facade on Android too.
    Init(RuntimePlatform::Android, &journal);
    EXPECT_TRUE(GameServices::IsAuthenticated());
    GameServices::Authenticate();
    EXPECT_EQ(journal.reports, std::vector<std::string>{"auth:1"});
}

TEST_F(GameServicesTest, OnIOSTheSignInEndsInALaterFrameWithThePlatformsAnswer) {
    Init(RuntimePlatform::IPhonePlayer, &journal);
    EXPECT_FALSE(GameServices::IsAuthenticated());
    // Applies to one sign-in only. The second Authenticate below succeeds without another setting.
    Social::SetNextSignIn(false);
    GameServices::Authenticate();
    EXPECT_TRUE(journal.reports.empty());
    Settle();
    EXPECT_EQ(journal.reports, std::vector<std::string>{"auth:0"});
    EXPECT_FALSE(GameServices::IsAuthenticated());
    GameServices::Authenticate();
    Settle();
    // A refused sign-in does not block a later one, and each attempt adds exactly one report.
    EXPECT_EQ(journal.reports, (std::vector<std::string>{"auth:0", "auth:1"}));
    EXPECT_TRUE(GameServices::IsAuthenticated());
}

TEST_F(GameServicesTest, OnIOSEveryLeaderboardIdentifierShowsTheViewOfAllLeaderboards) {
    Init(RuntimePlatform::IPhonePlayer, &journal);
    GameServices::ShowAllLeaderboardsUI();
    GameServices::ShowLeaderboardUI("weekly");
    GameServices::ShowLeaderboardUI("");
    GameServices::ShowAchievementsUI();
    // The identifier is dropped on the way: the call for all boards, "weekly" and the empty string
    // add the same entry, in call order.
    EXPECT_EQ(Social::ViewsShown(),
              (std::vector<std::string>{"leaderboards", "leaderboards", "leaderboards", "achievements"}));
    EXPECT_EQ(Social::OpenView(), "achievements");
}

TEST_F(GameServicesTest, OnIOSGetScoreReportsOnlyTheLocalPlayersEntry) {
    Init(RuntimePlatform::IPhonePlayer, &journal);
    GameServices::Authenticate();
    Settle();
    // Removes "auth:1", so the comparisons below see scores only.
    journal.reports.clear();
    // Before any score the board holds only the rivals.
    GameServices::GetScore("highscore");
    Settle();
    // A board without an entry for the local player produces no report at all, rather than a zero
    // score.
    EXPECT_TRUE(journal.reports.empty());

    GameServices::ReportScore("highscore", 1234567);
    GameServices::ReportScore("highscore", 12);  // a lower score keeps the best
    GameServices::ReportScore("other", 99);
    // Sent in the same frame as the reports above, yet the answer already takes them into account.
    GameServices::GetScore("highscore");
    EXPECT_TRUE(journal.reports.empty());
    Settle();
    // 1234567 and 12 on this board leave 1234567 as the best, which arrives as text with thousands
    // separators. The 99 went to another board and does not show.
    EXPECT_EQ(journal.reports, std::vector<std::string>{"score:1,234,567"});
}

TEST_F(GameServicesTest, OnIOSAnUnlockedAchievementIsStoredAtFullProgress) {
    Init(RuntimePlatform::IPhonePlayer, &journal);
    GameServices::UnlockAchievement("merge_100");  // not signed in: the platform refuses, silently
    Settle();
    // An achievement that was never stored reads as 0.0, so this shows that the refused unlock
    // left nothing behind.
    EXPECT_EQ(Social::AchievementProgress("merge_100"), 0.0);
    GameServices::Authenticate();
    Settle();
    GameServices::UnlockAchievement("merge_100");
    Settle();
    // Reloads the preferences before looking, so the progress has to survive that and not just sit
    // in memory.
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Social::AchievementProgress("merge_100"), 100.0);
    // Neither the refused nor the accepted unlock is reported to the delegate; the one entry comes
    // from the sign-in.
    EXPECT_EQ(journal.reports, std::vector<std::string>{"auth:1"});
}

TEST_F(GameServicesTest, ReportsToADestroyedDelegateAreDropped) {
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        SCOPED_TRACE(static_cast<int>(platform));
        GameServices::ResetForTests();
        Engine::GameObject* panel = Engine::GameObject::Create("PanelTestGameServices");
        std::vector<std::string> reports;
        // The panel owns the delegate, so destroying the panel ends it while the facade stays
        // initialised with it.
        auto* delegate = panel->AddComponent<JournalComponent>(&reports);
        Init(platform, delegate);
        GameServices::Authenticate();  // iOS: the answer is on its way
        Engine::GameObject::Destroy(panel);
        Step();
        // Android answered inside the call, while the panel lived; nothing may reach it from here on.
        reports.clear();
        // Asks again with the delegate already gone, so each platform has new answers to drop:
        // Android's within the call, those of iOS during Settle.
        GameServices::Authenticate();
        GameServices::ReportScore("highscore", 5);
        GameServices::GetScore("highscore");
        Settle();
        EXPECT_TRUE(reports.empty());
        // The platform still did its part.
        EXPECT_TRUE(GameServices::IsAuthenticated());
    }
}

}  // namespace
