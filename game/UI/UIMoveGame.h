#pragma once

#include <optional>
#include <string>

#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/SaveTransfer.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// "Move my game", from the settings: the game as a save code (shown, copied, as a QR code, a file and, in a
// browser, a link to the page that holds it), and a code brought in (pasted, from a file or a link) shown in a
// preview and put in place only once confirmed. The game it replaces is kept, and "Restore my previous game"
// brings it back once.
class UIMoveGame : public MergePanel {
public:
    MergeButton* closeButton = nullptr;
    MergeButton* copyCodeButton = nullptr;
    MergeButton* saveFileButton = nullptr;
    MergeButton* copyLinkButton = nullptr;
    MergeButton* pasteButton = nullptr;
    MergeButton* openFileButton = nullptr;
    MergeButton* restoreButton = nullptr;
    Engine::Image* qrImage = nullptr;
    Engine::Text* codeText = nullptr;
    Engine::Text* statusText = nullptr;
    // The preview, a page of its own over the popup.
    MergePanel* previewPanel = nullptr;
    Engine::Text* previewText = nullptr;
    MergeButton* confirmButton = nullptr;
    MergeButton* cancelButton = nullptr;

    static constexpr const char* FileNamePrefix = "ostrel-save-";
    static constexpr const char* FileNameSuffix = ".txt";

    void Show() override;
    // Opens the popup on the preview of a code (a link the page was opened with); a refused code is said why.
    void ShowImport(std::string_view code);

    void OnCopyCodeButtonClick();
    void OnSaveFileButtonClick();
    void OnCopyLinkButtonClick();
    void OnPasteButtonClick();
    void OnOpenFileButtonClick();
    void OnRestoreButtonClick();
    void OnConfirmButtonClick();
    void OnCancelButtonClick();
    void OnCloseButtonClick();

    const std::string& Code() const { return code; }
    // The page's link with the code in its fragment, which the QR code holds; empty outside a browser.
    const std::string& Link() const { return link; }
    bool HasPendingImport() const { return pending.has_value(); }
    // Today's file name: ostrel-save-YYYY-MM-DD.txt.
    static std::string FileName(int64_t now);

    void Awake() override;

private:
    void Preview(std::string_view text);

    std::string code;
    std::string link;
    std::optional<SaveTransfer::Contents> pending;
};

}  // namespace Ostrel::Games::Merge
