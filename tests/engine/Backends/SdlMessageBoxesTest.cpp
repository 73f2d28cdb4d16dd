/*
 * Checks message boxes shown by helper processes started from the game binary, in an environment
 * without a desktop, so no box can appear. Show returns before there is an answer, and answers
 * arrive through Poll, so the tests poll until a result or a deadline. The last test starts the
 * helper directly and looks at its exit status.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/Backends/Sdl/SdlMessageBoxes.h"
#include "engine/Core/Log.h"
#include "tests/support/Process.h"

namespace {

using Engine::SdlMessageBoxes;

// No desktop for the helpers: SDL cannot show a box, so every helper fails at once.
class NoDesktop {
public:
    NoDesktop() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // The value is copied into a string before the variable is unset, because the pointer
            // from getenv need not stay valid after that.
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
            ::unsetenv(name);
        }
    }
    // Puts back only what was set before; a variable that was missing at the start stays missing.
    ~NoDesktop() {
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST(SdlMessageBoxesTest, ABoxTheDesktopCannotShowIsAnsweredAsClosedAndLogged) {
    // Declared ahead of the boxes, so it is destroyed after them and the variables stay away for
    // as long as they live.
    NoDesktop noDesktop;
    SdlMessageBoxes boxes(TestSupport::GameBinary());
    Engine::LogCapture log;
    // Empty means not answered yet, which keeps that apart from the answer -1 for a closed box.
    std::optional<int> answer;
    boxes.Show({"Title", "Message", {"No", "Yes"}, 1, 0}, [&](int button) { answer = button; });
    EXPECT_FALSE(answer) << "never answered inside Show";
    // The helper is a separate process of unknown speed; the deadline turns a missing answer into
    // a failure instead of a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answer && std::chrono::steady_clock::now() < until) {
        boxes.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, -1);
    EXPECT_EQ(boxes.OpenCount(), 0u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "message box"));
}

TEST(SdlMessageBoxesTest, AClosedBoxIsNeverAnswered) {
    NoDesktop noDesktop;
    SdlMessageBoxes boxes(TestSupport::GameBinary());
    Engine::LogCapture log;
    int answers = 0;
    const uint64_t box = boxes.Show({"T", "M", {"OK"}, 0, 0}, [&](int) { ++answers; });
    boxes.Close(box);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The helper can still be running after Close, so polling goes on until the count is zero, and
    // its late exit must not reach the callback.
    while (boxes.OpenCount() > 0 && std::chrono::steady_clock::now() < until) {
        boxes.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(boxes.OpenCount(), 0u) << "its helper was reaped";
    EXPECT_EQ(answers, 0);
}

TEST(SdlMessageBoxesTest, TheHelperRefusesWordsItCannotRead) {
    NoDesktop noDesktop;
    const std::string bin = TestSupport::GameBinary();
    // The flag alone, a list with a letter where a number belongs, and the same list with a number
    // there. The last still ends in the failed status, as there is no desktop.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{SdlMessageBoxes::HelperFlag},
          std::vector<std::string>{SdlMessageBoxes::HelperFlag, "T", "M", "x", "0", "OK"},
          std::vector<std::string>{SdlMessageBoxes::HelperFlag, "T", "M", "0", "0", "OK"}}) {
        const auto result = TestSupport::RunProcess(bin, args);
        EXPECT_EQ(result.ExitCode, SdlMessageBoxes::FailedStatus) << args.size();
    }
}

}  // namespace
