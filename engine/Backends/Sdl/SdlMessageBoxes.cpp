/*
 * Shows message boxes without blocking the game, each in a helper process that runs RunHelper.
 * Show packs the request into command-line arguments and records the process as a Box; RunHelper
 * unpacks them in the same order, blocks in SDL's box and returns the button's index as its exit
 * status. Poll reaps helpers that have ended, turns their status back into a button and then calls
 * the answers. Close only signals a helper, so its record stays until a later Poll.
 */
#include "engine/Backends/Sdl/SdlMessageBoxes.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/Core/Log.h"

extern char** environ;

namespace Engine {

namespace {
// SDL draws at most this many buttons.
constexpr size_t maxButtons = 8;

// The whole text must be a number: "-1" passes, while "" and "2x" fail.
bool ParseIndex(const std::string& text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The helper's answer from its exit status.
int ButtonFromStatus(int status, int buttonCount) {
    // A helper ended by a signal has no exit code and counts as no button. With two buttons, code
    // 1 gives 1, while ClosedStatus (100) and FailedStatus (101) lie outside the range and give
    // -1.
    if (!WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    if (code == SdlMessageBoxes::FailedStatus) Log::Warning("message box: the desktop could not show it");
    return code >= 0 && code < buttonCount ? code : -1;
}

// SDL's own box runs in a child of the helper; a helper that is told to end takes it along.
void EndProcessGroup(int) {
    ::kill(0, SIGKILL);
}
}  // namespace

SdlMessageBoxes::~SdlMessageBoxes() {
    for (Box& box : boxes) {
        ::kill(box.pid, SIGTERM);
        int status = 0;
        // A signal may interrupt the wait before the helper has ended, so it is repeated on EINTR.
        while (::waitpid(box.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

uint64_t SdlMessageBoxes::Show(const MessageBoxRequest& request, Answer answer) {
    const size_t count = std::min(request.Buttons.size(), maxButtons);
    // RunHelper gets the words after HelperFlag, so the title is its args[0] and the first button
    // its args[4]; a change of order here must be made there too.
    std::vector<std::string> words{"ostrel-merge",
                                   HelperFlag,
                                   request.Title,
                                   request.Message,
                                   std::to_string(request.ReturnButton),
                                   std::to_string(request.EscapeButton)};
    for (size_t i = 0; i < count; ++i) words.push_back(request.Buttons[i]);
    // These pointers lead into the strings of words, which must not grow or change from here until
    // the spawn.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    Box box;
    box.handle = nextHandle++;
    box.buttons = static_cast<int>(count);
    box.answer = std::move(answer);
    // No shell sees the texts: they go to the helper as plain arguments.
    const int error = ::posix_spawn(&box.pid, helper.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Warning(std::string("message box: cannot start its helper: ") + std::strerror(error));
        // Answered as closed at the next poll, never from inside Show.
        box.pid = -1;
    }
    boxes.push_back(std::move(box));
    return boxes.back().handle;
}

void SdlMessageBoxes::Close(uint64_t handle) {
    for (Box& box : boxes)
        if (box.handle == handle && !box.closed) {
            // The flag makes Poll drop the answer, even when the player pressed a button before
            // the signal arrived. The pid still belongs to this helper, since only Poll reaps it
            // and removes the box in the same pass.
            box.closed = true;
            if (box.pid > 0) ::kill(box.pid, SIGTERM);
        }
}

void SdlMessageBoxes::Poll() {
    answeredScratch.clear();
    for (size_t i = 0; i < boxes.size();) {
        Box& box = boxes[i];
        int button = -1;
        bool ended = box.pid <= 0;
        if (!ended) {
            int status = 0;
            // WNOHANG returns 0 while the helper still runs, which leaves the box for the next
            // poll.
            const pid_t rc = ::waitpid(box.pid, &status, WNOHANG);
            if (rc == box.pid) {
                ended = true;
                button = ButtonFromStatus(status, box.buttons);
            } else if (rc < 0 && errno != EINTR) {
                // Without a child left to wait for, no status will ever come, so the box ends with
                // -1.
                ended = true;
            }
        }
        if (!ended) {
            ++i;
            continue;
        }
        if (!box.closed && box.answer) answeredScratch.push_back({std::move(box.answer), button});
        // The next box moves into slot i, so i stays; the reference box is no longer valid for
        // this one.
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Answers may open new boxes; they run after the walk.
    for (Answered& answered : answeredScratch) answered.answer(answered.button);
    answeredScratch.clear();
}

int SdlMessageBoxes::RunHelper(const std::vector<std::string>& args) {
    // Ends with the game, and takes SDL's own child along when told to end.
    ::setpgid(0, 0);
    ::signal(SIGTERM, EndProcessGroup);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the game ended before prctl took effect, no signal will come; a parent of 1 shows that
    // the helper was already orphaned.
    if (::getppid() == 1) return ClosedStatus;

    int returnButton = 0;
    int escapeButton = -1;
    if (args.size() < 5 || !ParseIndex(args[2], returnButton) || !ParseIndex(args[3], escapeButton))
        return FailedStatus;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 4; i < args.size() && buttons.size() < maxButtons; ++i) {
        // The button's id is its position, the same index that Show's caller used.
        const int index = static_cast<int>(buttons.size());
        Uint32 flags = 0;
        if (index == returnButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (index == escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, index, args[i].c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = args[0].c_str();
    data.message = args[1].c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "ostrel-merge: message box: %s\n", SDL_GetError());
        return FailedStatus;
    }
    // SDL leaves -1 when the box is closed without a button; an exit status cannot carry a
    // negative number, so ClosedStatus stands in for it.
    return chosen >= 0 && chosen < data.numbuttons ? chosen : ClosedStatus;
}

}  // namespace Engine
