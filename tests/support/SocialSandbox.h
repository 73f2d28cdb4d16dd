#pragma once

#include <filesystem>
#include <string>

#include "engine/Platform/PlayerPrefs.h"
#include "sdk/Social/Social.h"
#include "tests/support/WorldFixture.h"
#include "thirdparties/GameServices/GameServices.h"

namespace TestSupport {

// A fresh world, a preferences store of its own, the game-services sandbox at its standing behaviour and a
// process where the game-services facade was never initialised.
class SocialSandboxTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("ostrel-social-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        Ostrel::ThirdParties::GameServices::GameServices::ResetForTests();
        Sdk::Social::Social::ResetForTests();
        WorldTest::TearDown();
        Engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
};

}  // namespace TestSupport
