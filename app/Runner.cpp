#include "app/Runner.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <thread>

#include "app/Console.h"
#include "app/Lab/LabRunner.h"
#include "app/Options.h"
#include "app/PlayerRunner.h"
#include "app/Screenshot.h"
#include "app/Session.h"
#include "content/ContentRegistry.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Backends/Sdl/SdlMessageBoxes.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/WebRequest.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/RemoteConfig/ConfigManager.h"

namespace App {

namespace {
std::atomic<bool> stopSignal{false};

void OnSignal(int) { stopSignal = true; }

void ApplyPlatform(const Options& o) {
    Engine::Application::SetScreen(o.ScreenWidth, o.ScreenHeight);
    // The unsafe margin (a notch, a status bar) is at the top, so the safe area starts at the bottom.
    const int safe = o.SafeAreaHeight.value_or(o.ScreenHeight);
    Engine::Application::SetSafeArea(Engine::Rect(0.0f, 0.0f, static_cast<float>(o.ScreenWidth), static_cast<float>(safe)));
    if (!o.DataDir.empty()) Engine::Application::SetDataDirectory(o.DataDir);
    // Downloaded pictures decode through SDL_image in the player and headless alike.
    Engine::SdlImageDecoder::Install();
    Sdk::RemoteConfig::ConfigManager::SetAddress(o.RemoteConfig);
    // The desktop game stands for the Android phone: its ads run the Android provider over the sandbox network.
    // Standing for an iPhone instead puts the game services on the provider that calls the local sandbox.
    Engine::Application::SetPlatform(o.PlatformIOS ? Engine::RuntimePlatform::IPhonePlayer : Engine::RuntimePlatform::Android);
    const uint32_t seed = o.Seed.value_or(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
    Engine::Random::InitState(seed);
    if (o.AdsConsent) Sdk::MobileAds::Sandbox::SetConsentUpdateAnswer(*o.AdsConsent);
}

// An unbuffered stream onto a file descriptor: each answer is one write.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : fd(descriptor) {}

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        return WriteAll(&c, 1) ? ch : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return WriteAll(s, static_cast<size_t>(n)) ? n : 0;
    }

private:
    bool WriteAll(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    int fd;
};

int RunConsole(Session& session) {
    // Standard output carries the answers and nothing else: they keep a descriptor of their own, and
    // descriptor 1 goes to standard error so that a stray print anywhere lands with the log.
    std::fflush(stdout);
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "ostrel-merge: cannot set up the console's output: %s\n", std::strerror(errno));
        return 1;
    }
    DescriptorBuffer buffer(answers);
    std::ostream out(&buffer);
    Console console(session, std::cin, out);
    const int code = console.Run();
    ::close(answers);
    return code;
}

int RunHeadless(const Options& o) {
    Engine::Clock::UseVirtualClock(Engine::Clock::UtcNow());
    Session session(Session::SceneSetup(o.Scene));
    if (o.Console) return RunConsole(session);

    session.Launch();
    Engine::HeadlessBackend& backend = session.Backend();
    if (o.Frames) {
        backend.Frames(*o.Frames);
    } else {
        // No frame budget: run at the target pace until asked to stop.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(1'000'000 / 60);
        while (!stopSignal && !Engine::Application::QuitRequested()) {
            backend.Frame();
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    int code = 0;
    std::string error;
    if (!o.Screenshot.empty() && !TakeScreenshot(o.Screenshot, error)) {
        std::fprintf(stderr, "ostrel-merge: screenshot: %s\n", error.c_str());
        code = 1;
    }
    session.World().SendApplicationQuit();
    return code;
}
}  // namespace

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The player shows each desktop message box from a helper run of this program (see SdlMessageBoxes).
    if (!args.empty() && args.front() == Engine::SdlMessageBoxes::HelperFlag)
        return Engine::SdlMessageBoxes::RunHelper({args.begin() + 1, args.end()});
    ParseResult parsed = ParseOptions(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "ostrel-merge: %s\n%s", parsed.Error.c_str(), Usage());
        return 2;
    }
    const Options& o = parsed.Value;
    Content::SetDebugLogShown(o.DebugLog);
    if (o.Help) {
        std::fputs(Help(), stdout);
        return 0;
    }
    if (o.Version) {
        // The program and version first, then the copyright: the layout help2man and packaging tools read.
        std::printf("ostrel-merge %s\n"
                    "Copyright (C) the Ostrel Merge developers.\n"
                    "This is free software under the MIT licence; there is NO WARRANTY, to the extent permitted by law.\n",
                    Engine::Application::Version().c_str());
        return 0;
    }
    ApplyPlatform(o);
    if (!o.CompareA.empty()) return RunComparison(o);
    if (o.Simulate) return RunSimulation(o);
    const int code = o.Headless ? RunHeadless(o) : RunPlayer(o);
    // The game is saved by now. Downloads and picture decodes get half a second; one blocked past that (a name
    // lookup that never answers, a file that never opens, a picture that decodes for ever) is left behind, and
    // the program ends at once rather than run its static destructors under that thread's feet.
    if (Engine::WebRequest::Shutdown(std::chrono::milliseconds(500)) > 0) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace App
