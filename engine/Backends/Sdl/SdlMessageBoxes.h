#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Platform/MessageBoxPresenter.h"

namespace Engine {

// The desktop's message boxes (SDL's). SDL wants a box without a parent window shown on a main thread, and
// its call blocks until the box is answered; so each box is shown by a helper process of its own (this
// program started again with HelperFlag), and the frame loop only looks, once a frame, whether a helper has
// ended. Closing a box ends its helper. The answer travels back as the helper's exit status.
class SdlMessageBoxes : public MessageBoxPresenter {
public:
    static constexpr const char* HelperFlag = "--message-box-helper";

    // The program that shows each box: this one, unless a test names the game's executable.
    explicit SdlMessageBoxes(std::string helperProgram = "/proc/self/exe") : helper(std::move(helperProgram)) {}
    ~SdlMessageBoxes() override;
    SdlMessageBoxes(const SdlMessageBoxes&) = delete;
    SdlMessageBoxes& operator=(const SdlMessageBoxes&) = delete;

    uint64_t Show(const MessageBoxRequest& request, Answer answer) override;
    void Close(uint64_t box) override;

    // Calls the answers of the boxes answered since the last poll (main thread, between frames).
    void Poll();
    size_t OpenCount() const { return boxes.size(); }

    // The helper's whole life: args are the words after HelperFlag. Returns its exit status.
    static int RunHelper(const std::vector<std::string>& args);

    // How the chosen button travels as an exit status.
    static constexpr int ClosedStatus = 100;
    static constexpr int FailedStatus = 101;

private:
    struct Box {
        uint64_t handle = 0;
        pid_t pid = -1;
        int buttons = 0;
        Answer answer;
        bool closed = false;
    };
    struct Answered {
        Answer answer;
        int button = -1;
    };

    std::string helper;
    std::vector<Box> boxes;
    std::vector<Answered> answeredScratch;
    uint64_t nextHandle = 1;
};

}  // namespace Engine
