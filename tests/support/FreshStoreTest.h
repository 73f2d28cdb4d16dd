#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Core/Application.h"
#include "engine/Core/ProcessState.h"
#include "engine/Platform/PlayerPrefs.h"

namespace TestSupport {

// Each test gets its own preferences store in a fresh directory (`directory`); PlayerPrefs::Reload() stands for
// a relaunch.
class FreshStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProcessState::FreshProcess();
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        Engine::Application::SetDataDirectory(directory.string());
        Engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        Engine::ProcessState::FreshProcess();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path directory;
};

}  // namespace TestSupport
