/*
 * Checks how a remote configuration is parsed, fetched, cached and replaced by defaults. The first
 * test feeds texts straight to the parser; the others share a fixture that gives preferences a
 * scratch folder, sets a short timeout and records the responses the manager publishes. A fetch
 * sets the address, starts the request and steps frames until a response arrives: Remote for a
 * fresh document, Cached for an earlier good one, Default when there is neither. The manager is
 * process-wide state, so a reset or restart must be followed by a new subscription before the next
 * fetch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform/PlayerPrefs.h"
#include "engine/Platform/WebRequest.h"
#include "sdk/RemoteConfig/ConfigDocument.h"
#include "sdk/RemoteConfig/ConfigManager.h"
#include "tests/support/Downloads.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WorldFixture.h"

namespace {

using Sdk::RemoteConfig::ConfigDocument;
using Sdk::RemoteConfig::ConfigManager;
using Sdk::RemoteConfig::ConfigOrigin;
using Sdk::RemoteConfig::ConfigResponse;

TEST(ConfigDocumentTest, OnlyAJsonObjectWithinTheLimitsIsADocument) {
    const struct {
        // A std::string and not a char pointer, because two cases carry a NUL. Their explicit
        // lengths (7 + 1 + 31 = 39, and 7 + 1 = 8) keep it in the text; without them the string
        // would end after {"a":1} and be a valid document.
        std::string text;
        // For nesting, the outer object counts as a level: 15 arrays inside it make 16 levels and
        // pass, 17 make 18 and are refused.
        bool taken;
    } cases[] = {
        {R"({"crossPromo":{"gameName":"X"}})", true},
        {"{}", true},
        {R"({"a":1,"b":[1,2,{"c":null}]})", true},
        {"[1,2]", false},
        {R"("crossPromo")", false},
        {"42", false},
        {"null", false},
        {"", false},
        {"{\"a\":", false},
        {"{\"a\":\"\xC3\x28\"}", false},  // not UTF-8
        {std::string("{\"a\":1}\0{\"crossPromo\":{\"gameName\":\"X\"}}", 39), false},
        {std::string("{\"a\":1}\0", 8), false},
        {"{\"pad\":\"" + std::string(ConfigDocument::MaxBytes, 'x') + "\"}", false},
        {std::string(40, '[') + std::string(40, ']'), false},
        {"{\"a\":" + std::string(17, '[') + std::string(17, ']') + "}", false},
        {"{\"a\":" + std::string(15, '[') + std::string(15, ']') + "}", true},
        {R"({"s":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", true},  // brackets inside a text do not nest
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that the text longer than MaxBytes does not flood a failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        const auto document = ConfigDocument::Parse(c.text, error);
        EXPECT_EQ(document.has_value(), c.taken) << error;
        // The error text is filled exactly when the document is refused.
        EXPECT_EQ(error.empty(), c.taken);
    }
    std::string error;
    const auto document = ConfigDocument::Parse(R"({"crossPromo":{"gameID":"com.ostrel.a"},"n":3})", error);
    ASSERT_TRUE(document);
    // GetJson gives a member back as JSON text, and the fallback unchanged when the member is
    // absent.
    EXPECT_EQ(document->GetJson("crossPromo", "{}"), R"({"gameID":"com.ostrel.a"})");
    EXPECT_EQ(document->GetJson("n", "{}"), "3");
    EXPECT_EQ(document->GetJson("absent", "{}"), "{}");
}

class RemoteConfigTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        dataDir = TestSupport::ScratchDir("ostrel-remote-config-" +
                                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is set before the reload, so that the preferences read belong to this test
        // and hold no document cached by another.
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::PlayerPrefs::Reload();
        ConfigManager::ResetForTests();
        ConfigManager::SetTimeoutSeconds(2);
        Resubscribe();
    }
    // A reset or a restart of the service drops its subscribers, as a new process would have none.
    void Resubscribe() {
        token = ConfigManager::FetchCompleted().Subscribe([this](const ConfigResponse& r) { responses.push_back(r); });
    }
    void TearDown() override {
        // Requests still open are cancelled before the manager is reset and the folder goes.
        Engine::WebRequest::CancelAll();
        ConfigManager::ResetForTests();
        WorldTest::TearDown();
        Engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(dataDir);
    }
    // Fetches from url (none: no address) and waits for the answer; its origin.
    std::optional<ConfigOrigin> Fetch(const std::string& url) {
        responses.clear();
        ConfigManager::SetAddress(url);
        ConfigManager::FetchConfigs({{"expansionFlag", false}}, {{"level", 0}});
        // The response must come from a later frame; an answer inside the call would reach
        // subscribers before the caller has moved on.
        EXPECT_TRUE(responses.empty()) << "answered inside the call";
        // The limit is far above the 2 second timeout of the manager, so a silent server ends in a
        // response and not in nullopt.
        TestSupport::StepUntil([this] { Step(); }, [this] { return !responses.empty(); }, 30.0);
        EXPECT_LE(responses.size(), 1u);
        if (responses.empty()) return std::nullopt;
        EXPECT_EQ(ConfigManager::Origin(), responses.back().requestOrigin);
        return responses.back().requestOrigin;
    }
    // The fallback is not valid JSON, so it cannot be mistaken for a value from a document.
    std::string CrossPromo() { return ConfigManager::AppConfig().GetJson("crossPromo", "none"); }

    std::filesystem::path dataDir;
    TestSupport::LocalHttpServer server;
    std::vector<ConfigResponse> responses;
    Engine::Event<const ConfigResponse&>::Token token = 0;
};

TEST_F(RemoteConfigTest, NoAddressGivesTheDefaults) {
    EXPECT_EQ(Fetch(""), ConfigOrigin::Default);
    EXPECT_EQ(CrossPromo(), "none");
    EXPECT_EQ(ConfigManager::LastUserAttributes().at("expansionFlag"), false);
}

TEST_F(RemoteConfigTest, AFreshDocumentIsServedThenCachedForFailedFetches) {
    server.Serve("/config.json", R"({"crossPromo":{"gameName":"Star Bakery"}})", "application/json");
    // This has to come first: once the good document is fetched, the same missing page answers
    // Cached.
    EXPECT_EQ(Fetch(server.URL("/missing")), ConfigOrigin::Default) << "nothing cached yet";
    EXPECT_EQ(Fetch(server.URL("/config.json")), ConfigOrigin::Remote);
    EXPECT_EQ(CrossPromo(), R"({"gameName":"Star Bakery"})");

    // Every kind of failure now serves the last good document.
    TestSupport::SilentServer silent;
    // Valid JSON that arrives without a transport error, yet is no object: the parser refuses it
    // and the cached document must stay in place.
    server.Serve("/array.json", "[1,2,3]", "application/json");
    // The last address is the one expected after the restart below, so new entries go before it.
    for (const std::string& url :
         {server.URL("/missing"), server.URL("/big"), server.URL("/to-file"), server.URL("/array.json"),
          silent.URL("/never"), std::string("http://127.0.0.1:1/")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Fetch(url), ConfigOrigin::Cached);
        EXPECT_EQ(CrossPromo(), R"({"gameName":"Star Bakery"})");
    }
    // Across a relaunch too.
    Engine::PlayerPrefs::Reload();
    ConfigManager::Restart();
    EXPECT_EQ(ConfigManager::Address(), "http://127.0.0.1:1/") << "the address outlives a restart";
    Resubscribe();
    // The restarted manager has fetched nothing itself, so Cached here means that the document
    // came back from the preferences.
    EXPECT_EQ(Fetch(server.URL("/missing")), ConfigOrigin::Cached);
}

TEST_F(RemoteConfigTest, AnUnreadableCacheGivesTheDefaults) {
    // Well-formed JSON but an array: a cached text has to pass the same object rule as a fetched
    // one.
    Engine::PlayerPrefs::SetString(ConfigManager::CacheKey, "[\"not\",\"an\",\"object\"]");
    EXPECT_EQ(Fetch(server.URL("/missing")), ConfigOrigin::Default);
    EXPECT_EQ(CrossPromo(), "none");
}

TEST_F(RemoteConfigTest, AFileAddressIsReadButNoRedirectLeadsIntoFiles) {
    const auto file = dataDir / "config.json";
    // Opening an ofstream does not create missing folders. The temporary stream below is closed at
    // the end of its statement, so the file is complete before the fetch.
    std::filesystem::create_directories(dataDir);
    std::ofstream(file) << R"({"crossPromo":{"gameID":"com.ostrel.fromfile"}})";
    EXPECT_EQ(Fetch("file://" + file.string()), ConfigOrigin::Remote);
    EXPECT_EQ(CrossPromo(), R"({"gameID":"com.ostrel.fromfile"})");

    ConfigManager::ResetForTests();
    ConfigManager::SetTimeoutSeconds(2);
    Resubscribe();
    // The fetch above cached the file's document. Left in place, it would make the next fetch
    // answer Cached with the file's content instead of Default.
    Engine::PlayerPrefs::DeleteKey(ConfigManager::CacheKey);
    server.Redirect("/sneaky", "file://" + file.string());
    EXPECT_EQ(Fetch(server.URL("/sneaky")), ConfigOrigin::Default);
    EXPECT_EQ(CrossPromo(), "none");
}

TEST_F(RemoteConfigTest, AnAnswerOfAnEarlierRunNeverLandsInALaterOne) {
    TestSupport::SilentServer silent;
    ConfigManager::SetAddress(silent.URL("/slow"));
    ConfigManager::FetchConfigs({}, {});
    // The reset happens while the silent server still holds the request open. Subscribing again
    // afterwards matters, since without a subscriber a stray answer would go unnoticed.
    ConfigManager::ResetForTests();
    Resubscribe();
    TestSupport::StepUntil([this] { Step(); }, [] { return Engine::WebRequest::InFlight() == 0; }, 8.0);
    // Two more frames give an answer queued when the request ended the chance to show up.
    Step(2);
    EXPECT_TRUE(responses.empty());
}

}  // namespace
