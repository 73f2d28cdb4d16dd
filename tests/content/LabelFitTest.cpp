/*
 * Draws labels with demanding texts and measures them against their rectangles in screen pixels. A
 * table pairs a way to find each label with the text to put in it; for each of two screen sizes
 * the game is launched, each label is shown, filled, rendered and measured, and the session is
 * ended. A second test checks the opposite risk, that fitting a caption into its box makes it too
 * small to read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ContentAssets.h"
#include "content/GameContent.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Text.h"
#include "game/Game.h"
#include "game/ThirdParties/CrossPromotionInfo.h"
#include "game/UI/ShopItem.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "game/UI/UITextBanner.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

// Every label that receives long or unknown text, with the longest text it may be given, drawn on the screen:
// the text must stay inside the label's rectangle.
class LabelFitTest : public TestSupport::GameTest {
protected:
    // Tests here change the process-wide screen size, so it is restored before the base class
    // cleans up.
    void TearDown() override {
        Engine::Application::SetScreen(1080, 1920);
        GameTest::TearDown();
    }

    // Gives null when the root is null, no child has that name or the child has no Text, so the
    // caller can report a missing label instead of crashing.
    static Engine::Text* Label(Engine::GameObject* root, const char* name) {
        Engine::Transform* found = root ? root->GetTransform()->FindDeep(name) : nullptr;
        return found ? found->GetGameObject()->GetComponent<Engine::Text>() : nullptr;
    }
    // The label and every screen above it shown and opaque, as when its screen is open.
    static void ShowWithParents(Engine::GameObject* go) {
        for (Engine::Transform* t = go->GetTransform(); t; t = t->Parent()) {
            t->GetGameObject()->SetActive(true);
            if (auto* group = t->GetGameObject()->GetComponent<Engine::CanvasGroup>()) group->SetAlpha(1.0f);
        }
    }
    // The label's rectangle on the screen, in pixels.
    static Engine::Vector2 ScreenSize(const Engine::Text& label) {
        // Corners 0 and 2 lie diagonally opposite, so their distance on each axis gives width and
        // height; abs makes the direction of the axes irrelevant.
        Engine::Vector3 corners[4];
        label.GetGameObject()->GetRectTransform()->WorldCorners(corners);
        const Engine::Canvas* canvas = label.GetGameObject()->GetComponentInParent<Engine::Canvas>();
        const Engine::Vector2 a = canvas->CanvasToScreen({corners[0].x, corners[0].y});
        const Engine::Vector2 b = canvas->CanvasToScreen({corners[2].x, corners[2].y});
        return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

// Adds whole copies only and never goes over the limit: the 11 bytes of "SKY GARDEN " fit 66
// exactly six times, while a 26-byte piece with a limit of 300 stops at 286. The piece must not be
// empty, or the loop would never end.
std::string Repeated(const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

TEST_F(LabelFitTest, TheLongestTextOfEveryFittingLabelStaysInsideItsBox) {
    const size_t nameBytes = Merge::CrossPromotionInfo::MaxNameBytes;
    std::vector<std::string> hints;
    const auto& strings = Content::GameContent::Get().strings;
    for (const std::string* hint : {&strings.TutorialIntroTap, &strings.TutorialDropBox1, &strings.TutorialDropBox2,
                                    &strings.TutorialAcceptNewPiecePopup})
        hints.push_back(*hint);

    // The label is a function, not a pointer, because the table is filled before the game is
    // launched and the widgets belong to a new session at each screen size.
    struct Case {
        std::string name;
        std::function<Engine::Text*()> label;
        std::string text;  // empty: the label's own
    };
    std::vector<Case> cases;
    for (const std::string& hint : hints)
        cases.push_back(
            {"banner: " + hint, [] { return Label(Merge::Game::UITextBanner()->GetGameObject(), "textMesh"); }, hint});
    cases.push_back({"banner: a text far too long",
                     [] { return Label(Merge::Game::UITextBanner()->GetGameObject(), "textMesh"); },
                     Repeated("Merge the gems of the sky ", 300)});
    auto promoName = [] { return Label(Merge::Game::UISettings()->GetGameObject(), "nameText"); };
    cases.push_back({"promotion name: words", promoName, Repeated("WIDE MERGE ", nameBytes)});
    cases.push_back({"promotion name: one word", promoName, Repeated("W", nameBytes)});
    cases.push_back({"promotion name: 66 bytes", promoName, Repeated("SKY GARDEN ", 66)});
    // The search starts at adButton so that the label found is the button's own and not another of
    // that name on the screen.
    cases.push_back({"boost: watch ad",
                     [] {
                         return Label(Merge::Game::UIDoubleProduction()
                                          ->GetGameObject()
                                          ->GetTransform()
                                          ->FindDeep("adButton")
                                          ->GetGameObject(),
                                      "label");
                     },
                     ""});
    cases.push_back(
        {"surprise box: watch ad",
         [] {
             return Label(
                 Merge::Game::UISurpriseBox()->GetGameObject()->GetTransform()->FindDeep("adButton")->GetGameObject(),
                 "label");
         },
         ""});
    auto slot = [] { return Merge::Game::UIShop()->Slot(Merge::UIShop::SlotCount - 1); };
    cases.push_back({"shop: locked", [slot] { return Label(slot()->lockedGroup, "label"); }, ""});
    cases.push_back({"shop: not enough", [slot] { return slot()->cantBuyObject->GetComponent<Engine::Text>(); }, ""});
    // 3.4e38 is close to the largest float, so this is about the highest price the formatter can
    // be given, with the sprite tag in front.
    cases.push_back(
        {"shop: price", [slot] { return slot()->priceText; }, "<sprite=0>" + Merge::UIBoard::FormatMoney(3.4e38f)});

    const struct { int width, height; } screens[] = {{540, 960}, {1080, 1920}};
    for (const auto& screen : screens) {
        // Size, ad fill and saved state are all set before Launch, so the session starts with
        // them.
        Engine::Application::SetScreen(screen.width, screen.height);
        Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
        Merge::GameData state = DoneState();
        state.HighestPieceDiscovered = 8;
        StoreState(state);
        Launch();
        Merge::Game::UIShop()->Show();
        Run(1.0f);
        Engine::OffscreenRenderer renderer(screen.width, screen.height, App::ContentAssets());
        ASSERT_TRUE(renderer.Valid()) << renderer.Error();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
            Engine::Text* label = c.label();
            ASSERT_NE(label, nullptr);
            ShowWithParents(label->GetGameObject());
            if (!c.text.empty()) label->SetText(c.text);
            EXPECT_TRUE(label->FitsToBox()) << "a label for long or unknown text fits itself to its box";
            // Gives the new text and the newly shown parents one frame before the picture is
            // drawn.
            Step();
            renderer.Render(*world);
            const auto drawn = renderer.Drawer().DrawnTextSize(*label);
            const Engine::Vector2 box = ScreenSize(*label);
            // Without this check a label that was not drawn, with width 0, would pass both limits
            // below.
            EXPECT_GT(drawn.Width, 0) << "the label was drawn";
            // The half pixel absorbs rounding between the measured text and the computed
            // rectangle.
            EXPECT_LE(drawn.Width, box.x + 0.5f) << label->GetText();
            EXPECT_LE(drawn.Height, box.y + 0.5f) << label->GetText();
        }
        // Ends the session so that the next size starts with a launch of its own.
        Quit();
    }
}

// The shop's smallest captions stay legible on a small phone.
TEST_F(LabelFitTest, TheShopsLockedCaptionIsAtLeastTwelvePixelsTallAtHalfSize) {
    Engine::Application::SetScreen(540, 960);
    Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
    Merge::GameData state = DoneState();
    // With 8 as the highest piece the last slot stays locked, which the assertion on lockedGroup
    // below confirms. Here the caption is measured as the game itself shows it, without forcing
    // its parents visible.
    state.HighestPieceDiscovered = 8;
    StoreState(state);
    Launch();
    Merge::Game::UIShop()->Show();
    Run(1.0f);
    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    Merge::ShopItem* item = Merge::Game::UIShop()->Slot(Merge::UIShop::SlotCount - 1);
    ASSERT_TRUE(item->lockedGroup->ActiveInHierarchy());
    renderer.Render(*world);
    const auto drawn = renderer.Drawer().DrawnTextSize(*Label(item->lockedGroup, "label"));
    // The height is in pixels of the 540x960 picture, half of 1080x1920 on each side, so 12 here
    // corresponds to about 24 at full size.
    EXPECT_GE(drawn.Height, 12);
}

}  // namespace
