#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Sdk::NativeDialog {

enum class DialogKind { Submit, Select };

// A dialog the stand-in shows and nobody has answered or dismissed yet.
struct OpenDialog {
    int32_t Id = 0;
    DialogKind Kind = DialogKind::Submit;
    std::string Title;
    std::string Message;
};

// The stand-in of the platform's native dialog component. The game calls it by the component's method names;
// it numbers its dialogs 1, 2, 3... for the life of the process and answers by messages to the scene object
// "DialogManager": OnSubmit with the id as decimal text when the user confirms (a select dialog's decide
// button, a submit dialog's close button), OnCancel when the user declines or closes the dialog.
//
// In the player the desktop shows each dialog as its own message box (the engine's message-box presenter),
// without holding up the game; headless runs keep the dialogs open until a test or the console answers them.
//
// At most MaxOpen dialogs are open at once. One more is refused with a log line and answered as declined
// (OnCancel) at the start of the next frame, without showing it: what is on the screen stays as the user left
// it, and the caller still hears of its dialog once.
class NativeDialog {
public:
    static constexpr size_t MaxOpen = 16;

    // ---- the component's methods ----
    static void SetLabel(const std::string& decide, const std::string& cancel, const std::string& close);
    static int32_t ShowSelectDialog(const std::string& msg);
    static int32_t ShowSelectTitleDialog(const std::string& title, const std::string& msg);
    static int32_t ShowSubmitDialog(const std::string& msg);
    static int32_t ShowSubmitTitleDialog(const std::string& title, const std::string& msg);
    static void DissmissDialog(int32_t id);

    // ---- the sandbox, as tests and the console drive it ----
    static const std::vector<OpenDialog>& OpenDialogs();
    // The user's answer to an open dialog, delivered at once; false when no such dialog is open.
    static bool Submit(int32_t id);
    static bool Cancel(int32_t id);
    // The button captions in force: decide, cancel, close.
    static std::vector<std::string> Labels();
    // Forgets every dialog and caption; numbering starts again at 1.
    static void ResetForTests();

private:
    static int32_t Show(DialogKind kind, const std::string& title, const std::string& msg);
    static bool Answer(int32_t id, bool submit);
};

}  // namespace Sdk::NativeDialog
