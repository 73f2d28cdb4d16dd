#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

// One of the operating system's own message boxes: a title, a text and its buttons, left to right.
struct MessageBoxRequest {
    std::string Title;
    std::string Message;
    std::vector<std::string> Buttons;
    int ReturnButton = 0;   // the button the Enter key chooses
    int EscapeButton = -1;  // the button the Escape key chooses; -1 for none
};

// Shows the operating system's message boxes without holding up the frame loop: the player's desktop
// has one (the SDL backend installs it); headless runs have none. The answer comes on the main thread,
// at the start of a later frame: the index of the chosen button, or -1 when the box was closed without
// a choice or could not be shown at all.
class MessageBoxPresenter {
public:
    using Answer = std::function<void(int button)>;

    virtual ~MessageBoxPresenter() = default;
    // Returns a handle for Close; the answer is never called from inside Show.
    virtual uint64_t Show(const MessageBoxRequest& request, Answer answer) = 0;
    // Takes the box away; its answer is not called.
    virtual void Close(uint64_t box) = 0;

    static MessageBoxPresenter* Current();
    static void SetCurrent(MessageBoxPresenter* presenter);
};

}  // namespace Engine
