/*
 * Keeps the list of open dialogs and reports each answer by message, with the dialog's id as text.
 * Show records a dialog and, if the desktop has a presenter, puts up a box for it; without one the
 * dialog simply waits in the list. An answer from the box or from Submit and Cancel ends in
 * Answer, which removes the dialog before it sends the message. Labels, ids, dialogs and boxes
 * share one state object, which the reset replaces whole.
 */
#include "sdk/NativeDialog/NativeDialog.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Core/Log.h"
#include "engine/Core/Messages.h"
#include "engine/Core/ProcessState.h"
#include "engine/Platform/MessageBoxPresenter.h"

namespace Sdk::NativeDialog {

namespace {
constexpr const char* receiver = "DialogManager";

struct DialogState {
    std::string decide = "OK";
    std::string cancel = "Cancel";
    std::string close = "Close";
    int32_t lastId = 0;
    std::vector<OpenDialog> open;
    // The desktop's box of each open dialog, when the desktop shows it.
    std::unordered_map<int32_t, uint64_t> boxes;
};

// Built on first use, so it is there whichever caller comes first.
DialogState& State() {
    static DialogState state;
    return state;
}

// The iterator holds only until the list next changes; end() means the id is not open.
std::vector<OpenDialog>::iterator FindOpen(int32_t id) {
    auto& open = State().open;
    return std::find_if(open.begin(), open.end(), [id](const OpenDialog& d) { return d.Id == id; });
}
}  // namespace

// Show copies the labels into a box's request, so a change reaches later boxes and not those
// already up.
void NativeDialog::SetLabel(const std::string& decide, const std::string& cancel, const std::string& close) {
    DialogState& s = State();
    s.decide = decide;
    s.cancel = cancel;
    s.close = close;
}

int32_t NativeDialog::ShowSelectDialog(const std::string& msg) {
    return Show(DialogKind::Select, "", msg);
}
int32_t NativeDialog::ShowSelectTitleDialog(const std::string& title, const std::string& msg) {
    return Show(DialogKind::Select, title, msg);
}
int32_t NativeDialog::ShowSubmitDialog(const std::string& msg) {
    return Show(DialogKind::Submit, "", msg);
}
int32_t NativeDialog::ShowSubmitTitleDialog(const std::string& title, const std::string& msg) {
    return Show(DialogKind::Submit, title, msg);
}

int32_t NativeDialog::Show(DialogKind kind, const std::string& title, const std::string& msg) {
    DialogState& s = State();
    // Taken before the limit check, so a refused dialog also has an id of its own for its
    // OnCancel. The first id is 1.
    const int32_t id = ++s.lastId;
    if (s.open.size() >= MaxOpen) {
        Engine::Log::Warning("NativeDialog: dialog " + std::to_string(id) + " refused, " + std::to_string(MaxOpen) +
                             " dialogs are open already");
        Engine::Messages::Post(receiver, "OnCancel", std::to_string(id));
        return id;
    }
    s.open.push_back({id, kind, title, msg});
    if (Engine::MessageBoxPresenter* desktop = Engine::MessageBoxPresenter::Current()) {
        Engine::MessageBoxRequest request;
        request.Title = title;
        request.Message = msg;
        if (kind == DialogKind::Select) {
            // The position in this list is the number the callback gets: 0 cancels, 1 confirms.
            // Return and Escape point at the same positions.
            request.Buttons = {s.cancel, s.decide};
            request.ReturnButton = 1;
            request.EscapeButton = 0;
        } else {
            request.Buttons = {s.close};
            request.ReturnButton = 0;
            request.EscapeButton = 0;
        }
        const int32_t confirm = kind == DialogKind::Select ? 1 : 0;
        // The box was closed without a choice, or could not be shown: the user did not confirm.
        s.boxes[id] = desktop->Show(request, [id, confirm](int button) {
            State().boxes.erase(id);  // the desktop's box is gone already
            // Any number but the confirming one counts as a cancel. If the dialog has left the
            // list meanwhile, Answer sends nothing.
            Answer(id, button == confirm);
        });
    }
    return id;
}

// Unlike Answer, this sends no message: the game took the dialog away itself. An unknown or
// already answered id is ignored.
void NativeDialog::DissmissDialog(int32_t id) {
    DialogState& s = State();
    const auto it = FindOpen(id);
    if (it == s.open.end()) return;
    s.open.erase(it);
    if (const auto box = s.boxes.find(id); box != s.boxes.end()) {
        if (Engine::MessageBoxPresenter* desktop = Engine::MessageBoxPresenter::Current()) desktop->Close(box->second);
        s.boxes.erase(box);
    }
}

const std::vector<OpenDialog>& NativeDialog::OpenDialogs() {
    return State().open;
}

bool NativeDialog::Submit(int32_t id) {
    return Answer(id, true);
}
bool NativeDialog::Cancel(int32_t id) {
    return Answer(id, false);
}

bool NativeDialog::Answer(int32_t id, bool submit) {
    DialogState& s = State();
    const auto it = FindOpen(id);
    if (it == s.open.end()) return false;
    // Removed before the message goes out, so a handler finds the dialog closed, may open another,
    // and a second answer to the same id returns false.
    s.open.erase(it);
    if (const auto box = s.boxes.find(id); box != s.boxes.end()) {
        // Answered from the game's side while the desktop still shows it: take the box away.
        if (Engine::MessageBoxPresenter* desktop = Engine::MessageBoxPresenter::Current()) desktop->Close(box->second);
        s.boxes.erase(box);
    }
    Engine::Messages::Send(receiver, submit ? "OnSubmit" : "OnCancel", std::to_string(id));
    return true;
}

std::vector<std::string> NativeDialog::Labels() {
    const DialogState& s = State();
    return {s.decide, s.cancel, s.close};
}

void NativeDialog::ResetForTests() {
    // The id counter restarts as well: the next dialog is 1 again.
    State() = DialogState{};
}

namespace {
const Engine::ProcessState::Entry nativeDialogsReset{"native dialogs", Engine::ProcessState::Scope::Session,
                                                     Engine::ProcessState::SdkRank, &NativeDialog::ResetForTests};
}  // namespace

}  // namespace Sdk::NativeDialog
