/*
 * Sends links through Application::OpenURL and follows each to three places: the handler standing
 * in for the platform, the list of opened links, and the log. A link that passes the check is
 * handed on and recorded; a refused one leaves only a warning. The record and the handler are
 * static state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"

namespace {

using Engine::Application;

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the handler is set. The tests compare the whole record with exact
        // lists, so a link left by an earlier test would fail them.
        Application::ResetForTests();
        Application::SetUrlHandler([this](const std::string& url) { handed.push_back(url); });
    }
    // The handler holds a pointer to this fixture, which is about to be destroyed.
    void TearDown() override { Application::ResetForTests(); }
    std::vector<std::string> handed;
};

TEST_F(OpenUrlTest, OnlyWebAndStoreLinksReachThePlatform) {
    // Near misses sit beside the good links: a scheme may be in capitals, but it needs both
    // slashes and a host after it, and a space or line break refuses the link wherever it stands.
    // The long row has 3023 characters.
    const struct {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://ostrel.example/privacy", true},
        {"http://ostrel.example/", true},
        {"market://details?id=com.ostrel.merge", true},
        {"HTTPS://ostrel.example/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@ostrel.example", false},
        {"ftp://ostrel.example/x", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ostrel.example/privacy", false},
        {"https:ostrel.example", false},
        {"https:///etc/passwd", false},
        {"https://", false},
        {"", false},
        {"--help", false},
        {"https://ostrel.example/a b", false},
        {"https://ostrel.example/\n--new-window", false},
        {"https://ostrel.example/" + std::string(3000, 'a'), false},
        {"market:details?id=x", false},
        {" https://ostrel.example", false},
    };
    for (const auto& c : cases) {
        handed.clear();
        // A fresh capture for each row, so that the warning of an earlier refused link cannot
        // satisfy this one.
        Engine::LogCapture log;
        Application::OpenURL(c.url);
        EXPECT_EQ(handed.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(Application::IsOpenableURL(c.url), c.opens) << c.url;
        if (!c.opens) {
            EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "refused")) << c.url;
        }
    }
}

TEST_F(OpenUrlTest, EveryLinkHandedOnIsRecordedInOrderAndRefusedOnesAreNot) {
    Engine::LogCapture log;
    Application::OpenURL("https://a.example/");
    Application::OpenURL("file:///tmp/x");
    Application::OpenURL("market://details?id=b");
    Application::OpenURL("https://a.example/");
    // The first link is expected twice: repeats are kept, not merged.
    const std::vector<std::string> expected = {"https://a.example/", "market://details?id=b", "https://a.example/"};
    EXPECT_EQ(Application::OpenedURLs(), expected);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(Application::LastOpenedURL(), "https://a.example/");
}

TEST_F(OpenUrlTest, TheRecordKeepsTheLastLinksOnly) {
    Engine::LogCapture log;
    // Three more than the record holds. Links are numbered from 0, so 0, 1 and 2 drop out and the
    // oldest one left ends in 3.
    const size_t opened = Application::RecordedURLs + 3;
    for (size_t i = 0; i < opened; ++i) Application::OpenURL("https://a.example/" + std::to_string(i));
    ASSERT_EQ(Application::OpenedURLs().size(), Application::RecordedURLs);
    EXPECT_EQ(Application::OpenedURLs().front(), "https://a.example/3");
    EXPECT_EQ(Application::OpenedURLs().back(), "https://a.example/" + std::to_string(opened - 1));
    EXPECT_EQ(handed.size(), opened) << "every one is still handed on";
}

TEST_F(OpenUrlTest, HeadlessRunsOnlyRecordAndLogTheLink) {
    // Without a handler the link has nowhere to go, yet OpenURL must still record it and log it as
    // information.
    Application::SetUrlHandler(nullptr);
    Engine::LogCapture log;
    Application::OpenURL("https://ostrel.example/privacy");
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://ostrel.example/privacy"});
    EXPECT_TRUE(log.Contains(Engine::LogType::Info, "https://ostrel.example/privacy"));
}

}  // namespace
