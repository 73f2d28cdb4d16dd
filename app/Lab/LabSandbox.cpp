#include "app/Lab/LabSandbox.h"

#include "app/Lab/StopSignals.h"

#include <stdlib.h>

#include <ctime>
#include <string>
#include <system_error>

#include "engine/Core/Application.h"
#include "engine/Core/Random.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"

namespace App::Lab {

LabSandbox::LabSandbox(int64_t start, uint32_t seed) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ostrel-lab-XXXXXX").string();
    {
        // A stop between making the folder and registering it would leave it behind.
        const StopSignals::Hold hold;
        if (!ec && ::mkdtemp(pattern.data())) folder = pattern;
        StopSignals::SetScratch(folder);
    }
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    if (!folder.empty()) {
        Engine::Application::SetDataDirectory(folder.string());
        Engine::PlayerPrefs::Reload();
        // The folder goes when the run ends: its saves need not wait for the disk.
        Engine::PlayerPrefs::SetWaitForDisk(false);
    }
    Engine::Clock::UseVirtualClock(start);
    Engine::Random::InitState(seed);
}

LabSandbox::~LabSandbox() {
    StopSignals::SetScratch({});
    std::error_code ignored;
    Engine::PlayerPrefs::SetWaitForDisk(true);
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

int64_t LabSandbox::DefaultStart() {
    return Engine::Clock::FromUnixSeconds(1803859200.0);
}

}  // namespace App::Lab
