#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/Culture.h"
#include "engine/Platform/PlayerPrefs.h"
#include "tests/support/ScratchDir.h"

namespace TestSupport {

// The automation console over the game as the executable runs it on the desk (an Android phone over the
// sandbox network, 2026-06-15 12:00 UTC on a virtual clock), in this process and in a data folder of its own.
class GameConsoleTest : public ::testing::Test {
protected:
    static constexpr double StartUnix = 1781524800.0;

    void SetUp() override {
        Engine::ProcessState::FreshProcess();
        dataDir = ScratchDir("ostrel-game-console-test");
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        Engine::PlayerPrefs::Reload();
        Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(StartUnix));
        Engine::Culture::SetDecimalSeparator(".");
        Engine::Log::SetMuted(true);
        session = std::make_unique<App::Session>();
        session->Launch();
        ASSERT_TRUE(session->RunUntilReady());
        console = std::make_unique<App::Console>(*session, input, output);
    }
    void TearDown() override {
        console.reset();
        session.reset();
        Engine::ProcessState::FreshProcess();
        Engine::Log::SetMuted(false);
        std::filesystem::remove_all(dataDir);
    }

    // The answer to one command, which must succeed.
    nlohmann::json Ask(const std::string& line) {
        nlohmann::json answer = nlohmann::json::parse(console->Execute(line).dump());
        EXPECT_EQ(answer.value("ok", false), true) << line << " -> " << answer.dump();
        return answer;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<App::Session> session;
    std::istringstream input;
    std::ostringstream output;
    std::unique_ptr<App::Console> console;
};

}  // namespace TestSupport
