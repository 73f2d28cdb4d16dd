#pragma once

#include <filesystem>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Platform/PlayerPrefs.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WorldFixture.h"

namespace TestSupport {

// A fresh world, a preferences store of its own, and the sandbox ad network back at its defaults.
class AdsSandboxTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        dataDir = TestSupport::ScratchDir("ostrel-ads-test");
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        Sdk::MobileAds::Sandbox::ResetForTests();
        WorldTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        Engine::PlayerPrefs::Reload();
    }

    // Steps frames of 1/60 s until the condition holds; how many it took (-1: not within the limit).
    template <class F>
    int StepUntil(F&& condition, int limit = 6000) {
        for (int frames = 0; frames <= limit; ++frames) {
            if (condition()) return frames;
            Step();
        }
        return -1;
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::filesystem::path dataDir;
};

}  // namespace TestSupport
