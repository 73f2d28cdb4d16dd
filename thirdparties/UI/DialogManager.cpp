/*
 * Pairs each native dialog with its callback through the id that the native call returns. The Show
 * methods open a dialog and file the callback under its id. The user's answer comes as a text
 * message that ReceiveMessage routes to Answer, while DissmissDialog ends a dialog from the game's
 * side. Both paths take the entry out of the map before calling it, so whichever comes second
 * finds nothing to call.
 */
#include "thirdparties/UI/DialogManager.h"

#include <charconv>

#include "engine/Core/GameObject.h"
#include "sdk/NativeDialog/NativeDialog.h"

namespace Ostrel::ThirdParties::UI {

using Sdk::NativeDialog::NativeDialog;

Engine::Ref<DialogManager> DialogManager::_instance;

DialogManager* DialogManager::Instance() {
    if (!_instance) {
        Engine::GameObject* go = Engine::GameObject::Create("DialogManager");
        _instance = go->AddComponent<DialogManager>();
        Engine::GameObject::DontDestroyOnLoad(go);
    }
    return _instance.Get();
}

// The map starts empty with the component; a dialog shown before Awake (inside a creation batch) stays in it.
void DialogManager::Awake() {
    SetLabel("YES", "NO", "CLOSE");
}

void DialogManager::OnDestroy() {
    // Callbacks still waiting are dropped without being called.
    _delegates.clear();
    // The handle is cleared only when it refers to this component, so destroying another one
    // leaves the current manager reachable.
    if (_instance.Get() == this) _instance.Reset();
}

void DialogManager::SetLabel(const std::string& decide, const std::string& cancel, const std::string& close) {
    NativeDialog::SetLabel(decide, cancel, close);
}

int32_t DialogManager::ShowSelectDialog(const std::string& msg, Delegate del) {
    return Enter(NativeDialog::ShowSelectDialog(msg), std::move(del));
}

int32_t DialogManager::ShowSelectDialog(const std::string& title, const std::string& msg, Delegate del) {
    return Enter(NativeDialog::ShowSelectTitleDialog(title, msg), std::move(del));
}

int32_t DialogManager::ShowSubmitDialog(const std::string& msg, Delegate del) {
    return Enter(NativeDialog::ShowSubmitDialog(msg), std::move(del));
}

int32_t DialogManager::ShowSubmitDialog(const std::string& title, const std::string& msg, Delegate del) {
    return Enter(NativeDialog::ShowSubmitTitleDialog(title, msg), std::move(del));
}

int32_t DialogManager::Enter(int32_t id, Delegate del) {
    // If the id is already in the map, the new callback replaces the old one, which is then never
    // called. An empty callback is stored as well and skipped when the answer comes.
    _delegates[id] = std::move(del);
    return id;
}

void DialogManager::DissmissDialog(int32_t id) {
    NativeDialog::DissmissDialog(id);
    const auto it = _delegates.find(id);
    if (it == _delegates.end()) return;
    // Out of the map before the call: the callback may open the next dialog.
    Delegate del = std::move(it->second);
    _delegates.erase(it);
    if (del) del(false);
}

void DialogManager::OnSubmit(const std::string& idStr) {
    Answer(idStr, true);
}

void DialogManager::OnCancel(const std::string& idStr) {
    Answer(idStr, false);
}

void DialogManager::Answer(const std::string& idStr, bool result) {
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(idStr.data(), idStr.data() + idStr.size(), id);
    // The whole text has to be one number that fits int32_t: "12" is looked up as 12, while "12x"
    // and "99999999999" are ignored.
    if (ec != std::errc() || end != idStr.data() + idStr.size()) return;
    const auto it = _delegates.find(id);
    // Already answered or dismissed: nothing more to tell.
    if (it == _delegates.end()) return;
    Delegate del = std::move(it->second);
    _delegates.erase(it);
    if (del) del(result);
}

bool DialogManager::ReceiveMessage(const std::string& method, const std::string& argument) {
    if (method == "OnSubmit") {
        OnSubmit(argument);
        return true;
    }
    if (method == "OnCancel") {
        OnCancel(argument);
        return true;
    }
    // False means the method name was neither of the two; a known name gives true even if Answer
    // ignored its argument.
    return false;
}

}  // namespace Ostrel::ThirdParties::UI
