/*
 * Lays out the popup that moves a game between devices. Its upper part gives the game away as a
 * picture, a text code, a file or a link; the lower part takes one in or restores the previous
 * game. PreviewPage adds a second page over the same panel that asks before the game is replaced.
 * The controls of both pages are bound to the one popup component, which also holds the page, so
 * the whole exchange is driven from there.
 */
#include "content/Screens/UIMoveGame.h"

#include "content/Screens/ScreenStyle.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIMoveGame.h"

namespace Content {

using namespace ScreenStyle;

namespace {
// For the buttons that bring a game in, restore one or cancel, so that they stand back from those
// in the regular button colour.
const Color mutedButton = Color::FromRGBA32(110, 104, 140);

// A button placed from the top middle of its panel, with its picture rasterised at the button's
// own size and its caption kept inside the rim. A button of 420 x 110 leaves the caption 360 x 90,
// and a longer text shrinks from 48 down to 30.
Merge::MergeButton* PanelButton(Engine::RectTransform* panel, const char* name, const char* caption, Vector2 at,
                                Vector2 size, Color color) {
    auto* button = Ui::Button<Merge::MergeButton>(name, panel, top, at, size, Picture("ui_button", size.x, size.y),
                                                  color, caption, 48.0f);
    FitCaption(button, {30.0f, 10.0f}, 30.0f);
    return button;
}

// The preview of a code brought in, over the popup, until the player confirms or cancels.
Merge::MergePanel* PreviewPage(Merge::UIMoveGame* popup, Engine::RectTransform* movePanel) {
    // Stretched over the popup's panel and not the screen, so the page follows the panel when that
    // is moved or scaled.
    GameObject* root = Ui::Stretched("previewPanel", movePanel);
    // A panel component of its own, with its own canvas group, so that the page can be shown and
    // hidden apart from the popup beneath it.
    auto* page = root->AddComponent<Merge::MergePanel>();
    page->canvasGroup = Ui::AddGroup(root);
    GameObject* p = Ui::Stretched("panel", root->GetTransform());
    Ui::AddImage(p, Picture("ui_panel", 960, 900), panelColor);
    page->panelTransform = p->GetRectTransform();
    Engine::RectTransform* panel = page->panelTransform;
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -110.0f}, {860.0f, 120.0f}), "Replace your game?", 72.0f, gold);
    // Empty until the popup describes the game brought in. The box reaches from -320 to -800, and
    // the note below starts at -860, so there is little room to make it taller.
    popup->previewText =
        Ui::AddText(Ui::Element("previewText", panel, top, {0.0f, -560.0f}, {860.0f, 480.0f}), "", 60.0f);
    Ui::AddText(Ui::Element("keptNote", panel, top, {0.0f, -960.0f}, {860.0f, 200.0f}),
                "The game you play now is kept:\n\"Restore my previous game\" brings it back.", 40.0f,
                Color{1.0f, 1.0f, 1.0f, 0.8f});
    popup->confirmButton =
        PanelButton(panel, "confirmButton", "Replace my game", {0.0f, -1220.0f}, {700.0f, 130.0f}, buttonColor);
    popup->cancelButton = PanelButton(panel, "cancelButton", "Cancel", {0.0f, -1390.0f}, {700.0f, 130.0f}, mutedButton);
    return page;
}
}  // namespace

Merge::UIMoveGame* BuildUIMoveGame(Transform* parent) {
    auto* popup = MakePopup<Merge::UIMoveGame>("UIMoveGame", parent, {960.0f, 1700.0f});
    Engine::RectTransform* panel = popup->panelTransform;
    // At 700 units the title ends at 830 of the panel's 960, exactly where the close cross begins;
    // a wider box would run under it.
    Ui::AddText(Ui::Element("title", panel, top, {0.0f, -90.0f}, {700.0f, 120.0f}), "Move my game", 80.0f, gold);
    popup->closeButton = CloseCross(panel);
    // Has no sprite yet; the popup has to supply the picture.
    popup->qrImage = Ui::AddImage(Ui::Element("qrImage", panel, top, {0.0f, -440.0f}, {540.0f, 540.0f}), nullptr);
    popup->qrImage->SetRaycastTarget(false);
    popup->codeText = Ui::AddText(Ui::Element("codeText", panel, top, {0.0f, -870.0f}, {880.0f, 260.0f}), "", 22.0f,
                                  Color{1.0f, 1.0f, 1.0f, 0.85f});
    // One word of some 500 characters: at a larger text size it shrinks rather than run out of its box.
    popup->codeText->SetFitToBox(16.0f);
    // The paired buttons are 420 wide and centred 225 to either side, which leaves 30 units
    // between them and 45 to the panel's edges.
    popup->copyCodeButton =
        PanelButton(panel, "copyCodeButton", "Copy code", {-225.0f, -1075.0f}, {420.0f, 110.0f}, buttonColor);
    popup->saveFileButton =
        PanelButton(panel, "saveFileButton", "Save to a file", {225.0f, -1075.0f}, {420.0f, 110.0f}, buttonColor);
    popup->copyLinkButton =
        PanelButton(panel, "copyLinkButton", "Copy link", {0.0f, -1195.0f}, {640.0f, 100.0f}, buttonColor);
    popup->statusText = Ui::AddText(Ui::Element("statusText", panel, top, {0.0f, -1290.0f}, {880.0f, 80.0f}), "", 34.0f,
                                    Color{1.0f, 1.0f, 1.0f, 0.85f});
    popup->statusText->SetFitToBox(20.0f);
    Ui::AddText(Ui::Element("importTitle", panel, top, {0.0f, -1380.0f}, {880.0f, 80.0f}), "Bring a game here", 52.0f,
                gold);
    popup->pasteButton =
        PanelButton(panel, "pasteButton", "Paste a code", {-225.0f, -1480.0f}, {420.0f, 110.0f}, mutedButton);
    popup->openFileButton =
        PanelButton(panel, "openFileButton", "Open a file", {225.0f, -1480.0f}, {420.0f, 110.0f}, mutedButton);
    // Its lower edge is at -1660, 40 units above the bottom of the 1700 panel, so another row
    // needs a taller panel.
    popup->restoreButton = PanelButton(panel, "restoreButton", "Restore my previous game", {0.0f, -1605.0f},
                                       {760.0f, 110.0f}, mutedButton);
    // Built last so that it is drawn over all the controls above. Anything added to the panel
    // after this line would show on top of the preview.
    popup->previewPanel = PreviewPage(popup, panel);
    return popup;
}

}  // namespace Content
