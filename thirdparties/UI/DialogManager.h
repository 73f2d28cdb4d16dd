#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace Ostrel::ThirdParties::UI {

// Shows the operating system's own dialogs through the native dialog component and hands each user's answer
// to the dialog's callback, once: true when the user confirmed, false when the user declined or the game
// dismissed the dialog. Lives on "DialogManager", which survives scene loads, because the component answers
// with messages to the object of that name.
class DialogManager : public Engine::Component {
public:
    using Delegate = std::function<void(bool)>;

    // The one manager, made on first use.
    static DialogManager* Instance();

    void SetLabel(const std::string& decide, const std::string& cancel, const std::string& close);
    int32_t ShowSelectDialog(const std::string& msg, Delegate del);
    int32_t ShowSelectDialog(const std::string& title, const std::string& msg, Delegate del);
    int32_t ShowSubmitDialog(const std::string& msg, Delegate del);
    int32_t ShowSubmitDialog(const std::string& title, const std::string& msg, Delegate del);
    void DissmissDialog(int32_t id);

    // The native component's answers, with the dialog id as decimal text.
    void OnSubmit(const std::string& idStr);
    void OnCancel(const std::string& idStr);

    void Awake() override;
    void OnDestroy() override;
    bool ReceiveMessage(const std::string& method, const std::string& argument) override;

private:
    int32_t Enter(int32_t id, Delegate del);
    void Answer(const std::string& idStr, bool result);

    // A handle, so that a new world (tests, a restart) makes a new manager instead of using a dead one.
    static Engine::Ref<DialogManager> _instance;
    std::map<int32_t, Delegate> _delegates;
};

}  // namespace Ostrel::ThirdParties::UI
