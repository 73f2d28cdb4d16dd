#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/RectTransform.h"
#include "engine/Render/Camera.h"
#include "engine/UI/CanvasGroup.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/MergeCamera.h"
#include "game/UI/Screens.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::SettingsData;

// What a screen has come to: the game's record, the screens up and whether they take taps, and where the camera
// looks. The look at rest (a popup's alpha) is in it; the motions on the way are not.
struct EndState {
    std::string data;
    std::vector<std::string> screens;
    float cameraSize = 0.0f;
    float cameraY = 0.0f;

    bool operator==(const EndState&) const = default;
};

void PrintTo(const EndState& s, std::ostream* out) {
    *out << s.data << " screens:";
    for (const std::string& screen : s.screens) *out << " " << screen;
    *out << " camera " << s.cameraSize << " at " << s.cameraY;
}

// A panel of a popup (or of a page over one) drawn at another size than its own.
// A panel's own scale is what its opening and closing move; the area above it may be scaled down to fit a small
// screen, which stays as it is.
void FindScaledPanels(const Engine::Transform* t, std::vector<std::string>& out) {
    if (t->GetGameObject()->ActiveInHierarchy() && t->GetGameObject()->Name() == "panel" && t->LocalScale().x != 1.0f)
        out.push_back(t->Parent() ? t->Parent()->GetGameObject()->Name() + "/panel" : "panel");
    for (const Engine::Transform* child : t->Children()) FindScaledPanels(child, out);
}

class ReducedMotionTest : public TestSupport::GameTest {
protected:
    EndState Capture() const {
        EndState s;
        Merge::GameData data = Data();
        data.Settings.Motion = SettingsData::MotionAsDevice;  // the one difference the runs are made with
        data.Board.Tiles = Tiles();
        s.data = Merge::ToJsonText(data);
        for (const Merge::ScreenEntry& screen : Merge::Screens()) {
            const Engine::GameObject* root = screen.Shown();
            if (!root || !root->ActiveInHierarchy()) continue;
            std::string line = screen.name;
            if (const auto* group = root->GetComponent<Engine::CanvasGroup>())
                line += " alpha " + std::to_string(group->Alpha()) + (group->Interactable() ? " taps" : " no taps");
            s.screens.push_back(line);
        }
        if (const Engine::Camera* camera = Merge::Game::Camera()->Camera()) {
            s.cameraSize = camera->OrthographicSize();
            s.cameraY = camera->GetTransform()->Position().y;
        }
        return s;
    }
};

TEST_F(ReducedMotionTest, EveryScreenEndsAsWithFullMotionAndNoFrameScalesAPopup) {
    struct Case {
        const char* name;
        Merge::GameData state;
        std::function<void()> open;
        float seconds;
    };
    Merge::GameData pieces = DoneState({{16, 2}, {17, 2}, {18, 5}, {21, 7}});
    pieces.HighestPieceDiscovered = 2;
    Merge::GameData levelUp = DoneState({{16, 6}, {17, 6}}, 1);
    levelUp.HighestPieceDiscovered = 8;
    levelUp.Progress.LevelProgress = 39;  // one merge from level 2, whose board is larger
    auto tap = [this](const char* path) { return [this, path] { Tap(TestSupport::WidgetScreenCentre(path)); }; };
    const Case cases[] = {
        {"settings", DoneState(), tap("UIBoard/settingsButton"), 1.0f},
        {"settings, then its accessibility page", DoneState(),
         [this] {
             Tap(TestSupport::WidgetScreenCentre("UIBoard/settingsButton"));
             Run(0.4f);
             Tap(TestSupport::WidgetScreenCentre("UISettings/accessibilityButton"));
         },
         1.0f},
        {"settings opened and closed", DoneState(),
         [this] {
             Tap(TestSupport::WidgetScreenCentre("UIBoard/settingsButton"));
             Run(0.4f);
             Tap(TestSupport::WidgetScreenCentre("UISettings/closeButton"));
         },
         0.15f},
        {"shop", DoneState(), tap("UIBoard/shopButton"), 1.0f},
        {"boost", DoneState(), tap("UIBoard/doubleProductionButton"), 1.0f},
        {"a new piece, its rays and coin texts", pieces, [this] { Drag(16, 17); }, 3.0f},
        {"the roulette of a surprise box", DoneState({{16, 305}}), [this] { Tap(TileScreen(16)); }, 2.5f},
        {"a level-up's camera", levelUp, [this] { Drag(16, 17); }, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndState ends[2];
        for (const bool reduced : {false, true}) {
            Merge::GameData state = c.state;
            state.Settings.Motion = reduced ? SettingsData::MotionReduced : SettingsData::MotionFull;
            Sdk::MobileAds::Sandbox::SetFill(Sdk::MobileAds::AdFormat::Interstitial, false);
            StoreState(state);
            Engine::Random::InitState(1234);  // both runs draw the same pieces and timers
            Launch();
            ASSERT_EQ(Merge::Game::ReducedMotion(), reduced);
            c.open();
            std::vector<std::string> scaled;
            for (float t = 0.0f; t < c.seconds; t += 1.0f / 60.0f) {
                Step();
                if (reduced) FindScaledPanels(Engine::GameObject::Find("Canvas")->GetTransform(), scaled);
            }
            EXPECT_TRUE(scaled.empty()) << "a popup grows or shrinks: " << scaled.front();
            ends[reduced ? 1 : 0] = Capture();
            Quit();
        }
        EXPECT_EQ(ends[1], ends[0]);
    }
}

}  // namespace
