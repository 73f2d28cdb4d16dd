#include "app/Runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
#include "app/QuitSignals.h"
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

void ApplyPlatform(const Options& o) {
    Engine::Application::SetScreen(o.ScreenWidth, o.ScreenHeight);
    // The safe area stands on the bottom inset (a home bar); what it leaves above is the top's (a notch).
    const int safe = o.SafeAreaHeight.value_or(o.ScreenHeight - o.SafeAreaBottom);
    Engine::Application::SetSafeArea(Engine::Rect(0.0f, static_cast<float>(o.SafeAreaBottom),
                                                  static_cast<float>(o.ScreenWidth), static_cast<float>(safe)));
    if (!o.DataDir.empty()) Engine::Application::SetDataDirectory(o.DataDir);
    // Downloaded pictures decode through SDL_image in the player and headless alike.
    Engine::SdlImageDecoder::Install();
    Sdk::RemoteConfig::ConfigManager::SetAddress(o.RemoteConfig);
    // The desktop game stands for the Android phone: its ads run the Android provider over the sandbox network.
    // Standing for an iPhone instead puts the game services on the provider that calls the local sandbox.
    Engine::Application::SetPlatform(o.PlatformIOS ? Engine::RuntimePlatform::IPhonePlayer
                                                   : Engine::RuntimePlatform::Android);
    const uint32_t seed = o.Seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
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

// Standard input of the console, which ends as the end of input does once a stop signal has come: a read that
// waits for the next line wakes on the signal's pipe too.
class StoppableInput : public std::streambuf {
public:
    explicit StoppableInput(int descriptor) : fd(descriptor) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        while (!QuitSignals::Requested()) {
            pollfd waits[2] = {{fd, POLLIN, 0}, {QuitSignals::WakeDescriptor(), POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (waits[0].revents == 0) continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            setg(buffer, buffer, buffer + n);
            return traits_type::to_int_type(*gptr());
        }
        return traits_type::eof();
    }

private:
    int fd;
    char buffer[65536];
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
    StoppableInput input(STDIN_FILENO);
    std::istream in(&input);
    Console console(session, in, out);
    const int code = console.Run();
    ::close(answers);
    return code;
}

int RunHeadless(const Options& o) {
    Engine::Clock::UseVirtualClock(Engine::Clock::UtcNow());
    Session session(Session::SceneSetup(o.Scene));
    if (o.Console) return RunConsole(session);

    session.Launch();
    // A frame budget runs as fast as it can; without one the run keeps the target pace until asked to stop.
    auto next = std::chrono::steady_clock::now();
    const auto frame = std::chrono::microseconds(1'000'000 / 60);
    bool reported = false;
    for (int ran = 0;
         (!o.Frames || ran < *o.Frames) && !QuitSignals::Requested() && !Engine::Application::QuitRequested(); ++ran) {
        session.Backend().Frame();
        if (Engine::Application::TakeRestartRequest()) session.Launch();
        if (!reported && session.GameReady()) {
            reported = true;
            Engine::Log::Info("the main scene is up");
        }
        if (o.Frames) continue;
        next += frame;
        std::this_thread::sleep_until(next);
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
        std::printf(
            "ostrel-merge %s\n"
            "Copyright (C) the Ostrel Merge developers.\n"
            "This is free software under the MIT licence; there is NO WARRANTY, to the extent permitted by law.\n",
            Engine::Application::Version().c_str());
        return 0;
    }
    ApplyPlatform(o);
    if (!o.Compare.empty()) return RunComparison(o);
    if (!o.TaskDir.empty()) return RunTask(o);
    if (!o.GatherDir.empty()) return RunGather(o);
    if (o.Simulate) return RunSimulation(o);
    QuitSignals::Install();
    int code = o.Headless ? RunHeadless(o) : RunPlayer(o);
    if (const int signal = QuitSignals::Signal()) {
        std::fprintf(stderr, "ostrel-merge: stopped (%s) after quitting the game\n", QuitSignals::Describe(signal));
        code = 128 + signal;
    }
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
