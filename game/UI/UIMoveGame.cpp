/*
 * Turns the running game into a save code and takes a code back in. Show exports the code once and
 * derives the link, the wrapped text and the QR picture from it, so the copy and save buttons hand
 * out that same snapshot. Text from the clipboard, a file or a link goes through Preview, which
 * parses it into pending and leaves the running game alone. Only the confirm button passes pending
 * on to Game; cancel, close and a refused code empty it.
 */
#include "game/UI/UIMoveGame.h"

#include <cmath>
#include <ctime>
#include <memory>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Clipboard.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerFiles.h"
#include "game/Game.h"
#include "game/UI/MergeButton.h"
#include "ostrel/Extensions/QrPicture.h"

namespace Ostrel::Games::Merge {

namespace {
// Pixels per module of the drawn QR code: a version 17 code (85 modules and its margin) is 744 pixels across,
// enough to stay sharp when the popup scales it to a phone's screen.
constexpr int QrModulePixels = 8;
// The part of an address after # stays in the browser and is not sent to the server, so the save
// is not part of the page request.
constexpr std::string_view LinkFragment = "#import=";
constexpr std::size_t CodeLineLength = 56;
}  // namespace

void UIMoveGame::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    if (copyCodeButton) copyCodeButton->OnClick.Subscribe([this] { OnCopyCodeButtonClick(); });
    if (saveFileButton) saveFileButton->OnClick.Subscribe([this] { OnSaveFileButtonClick(); });
    if (copyLinkButton) copyLinkButton->OnClick.Subscribe([this] { OnCopyLinkButtonClick(); });
    if (pasteButton) pasteButton->OnClick.Subscribe([this] { OnPasteButtonClick(); });
    if (openFileButton) openFileButton->OnClick.Subscribe([this] { OnOpenFileButtonClick(); });
    if (restoreButton) restoreButton->OnClick.Subscribe([this] { OnRestoreButtonClick(); });
    if (confirmButton) confirmButton->OnClick.Subscribe([this] { OnConfirmButtonClick(); });
    if (cancelButton) cancelButton->OnClick.Subscribe([this] { OnCancelButtonClick(); });
    GetGameObject()->SetActive(false);
    if (previewPanel) previewPanel->GetGameObject()->SetActive(false);
}

// The date is in UTC, so near midnight it can differ from the player's own calendar day. The floor
// keeps times before 1970 on the right second, where a plain cast would round towards zero.
std::string UIMoveGame::FileName(int64_t now) {
    const auto seconds = static_cast<std::time_t>(std::floor(Engine::Clock::ToUnixSeconds(now)));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    return std::string(FileNamePrefix) + date + FileNameSuffix;
}

void UIMoveGame::Show() {
    MergePanel::Show();
    code = Game::Instance()->ExportCode();
    const std::string& page = Engine::Application::PageAddress();
    link = page.empty() ? std::string() : page + std::string(LinkFragment) + code;
    if (codeText) {
        // No spaces to wrap at: broken into lines by hand.
        std::string shown;
        // A code of 130 characters becomes lines of 56, 56 and 18, since append stops at the end
        // of the code. The break goes before each line but the first, and code itself stays
        // unbroken for copying.
        for (std::size_t i = 0; i < code.size(); i += CodeLineLength)
            shown.append(shown.empty() ? "" : "\n").append(code, i, CodeLineLength);
        codeText->SetText(shown);
    }
    if (qrImage) {
        // The QR code opens the game with the save where there is a page to open; elsewhere it holds the code.
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->Pixels = Ostrel::Extensions::QrPicture::Make(link.empty() ? code : link, QrModulePixels);
        if (sprite->Pixels) {
            // The name uses the end of the code even when the picture holds the link, and counts
            // on a code of at least 22 characters.
            sprite->Name = sprite->Source = "qr:" + code.substr(code.size() - 22);
            sprite->Size = {static_cast<float>(sprite->Pixels->Width), static_cast<float>(sprite->Pixels->Height)};
            qrImage->SetSprite(sprite);
        }
        // Without a picture the image is hidden, or it would go on showing the sprite of an
        // earlier code.
        qrImage->GetGameObject()->SetActive(sprite->Pixels != nullptr);
    }
    if (copyLinkButton) copyLinkButton->GetGameObject()->SetActive(!link.empty());
    if (restoreButton) restoreButton->GetGameObject()->SetActive(SaveTransfer::HasPrevious());
    if (statusText) statusText->SetText("");
}

// Show has to come first: it clears the status line, which would wipe out the reason Preview gives
// for refusing a code.
void UIMoveGame::ShowImport(std::string_view text) {
    if (!IsOpen()) Show();
    Preview(text);
}

void UIMoveGame::OnCopyCodeButtonClick() {
    Engine::Clipboard::SetText(code);
    if (statusText) statusText->SetText("The code is copied.");
}

void UIMoveGame::OnCopyLinkButtonClick() {
    Engine::Clipboard::SetText(link);
    if (statusText) statusText->SetText("The link is copied.");
}

void UIMoveGame::OnSaveFileButtonClick() {
    const std::optional<std::string> where = Engine::PlayerFiles::Save(FileName(Engine::Clock::UtcNow()), code + "\n");
    if (statusText) statusText->SetText(where ? "Saved to " + *where : std::string("The file could not be saved."));
}

void UIMoveGame::OnPasteButtonClick() {
    Preview(Engine::Clipboard::Text());
}

void UIMoveGame::OnOpenFileButtonClick() {
    Engine::PlayerFiles::Open(FileNamePrefix, FileNameSuffix, [this](std::optional<std::string> contents) {
        // The popup may be gone by the time a browser's chooser answers.
        if (Game::Instance() && Game::Instance()->uiMoveGame == this) {
            if (contents)
                Preview(*contents);
            else if (statusText)
                statusText->SetText("No save file was opened.");
        }
    });
}

// ReadCode returns a problem, or nothing when contents can be used. A refused code also drops the
// one accepted before it, so confirm cannot apply an older code than the player last tried.
void UIMoveGame::Preview(std::string_view text) {
    SaveTransfer::Contents contents;
    if (const std::optional<std::string> problem = SaveTransfer::ReadCode(text, contents)) {
        pending.reset();
        if (statusText) statusText->SetText("Not taken: " + *problem + ".");
        return;
    }
    if (previewText) previewText->SetText(SaveTransfer::Preview(contents));
    // The move comes after the preview text is made, because contents is not to be read once moved
    // from.
    pending = std::move(contents);
    if (previewPanel) previewPanel->Show();
}

// The game is copied out because reset destroys the object that pending holds. Pending is emptied
// before the replacement, so a second click does nothing, and no member is touched after
// ReplaceWith.
void UIMoveGame::OnConfirmButtonClick() {
    if (!pending) return;
    const GameData next = pending->Game;
    pending.reset();
    Game::Instance()->ReplaceWith(next);
}

void UIMoveGame::OnCancelButtonClick() {
    pending.reset();
    if (previewPanel) previewPanel->Hide();
}

void UIMoveGame::OnRestoreButtonClick() {
    if (!Game::Instance()->RestorePrevious() && statusText) statusText->SetText("No previous game is kept.");
}

void UIMoveGame::OnCloseButtonClick() {
    pending.reset();
    Hide();
}

}  // namespace Ostrel::Games::Merge
