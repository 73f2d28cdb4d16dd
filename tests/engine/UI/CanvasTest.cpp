/*
 * Checks how a canvas scales a 1080 x 1920 reference to the screen, how UI rectangles are laid out
 * inside it, and how canvas groups and sorting orders combine. The tests set the screen size,
 * build small hierarchies through the fixture's helpers and compare corners in canvas units. Most
 * are tables of cases run over one shared scene, so a case sets the values it depends on itself.
 * The group tests compare the walk up from an object with the same result built from the root
 * down, and record which components are told about a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "tests/support/WorldFixture.h"

using Engine::Canvas;
using Engine::CanvasGroup;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// Wraps the two steps most scenes need, a canvas and UI objects under a parent.
class CanvasTest : public TestSupport::WorldTest {
protected:
    // The last argument makes a UI object, which has a RectTransform. A Canvas on a plain object
    // reports an error instead and does not become the main one.
    Canvas* MakeCanvas(const char* name = "Canvas") {
        return world->CreateGameObject(name, nullptr, true)->AddComponent<Canvas>();
    }
    // The parent must not be null, as its transform is read here.
    GameObject* MakeUI(const char* name, GameObject* parent) {
        return world->CreateGameObject(name, parent->GetTransform(), true);
    }
};

// Lower-left and upper-right corners in canvas space.
std::pair<Vector2, Vector2> Corners(const RectTransform* rect) {
    // Two opposite corners describe the whole rectangle as long as it is not turned, which holds
    // for the layouts here.
    Engine::Vector3 c[4];
    rect->WorldCorners(c);
    return {c[0].XY(), c[2].XY()};
}

// The 1080 x 1920 reference fits inside every screen: 9:16 and wider keep its height, narrower keep its width.
TEST_F(CanvasTest, SizeFitsTheReferenceInsideTheScreenBothWays) {
    // The scale is the smaller of width / 1080 and height / 1920, and the size is the screen
    // divided by it. For 1536 x 2048 these are 1.422 and 1.067, so the scale is 1.067 and the
    // canvas 1440 x 1920.
    struct Case {
        int Width, Height;
        Vector2 Size;
        float Scale;
    };
    const Case cases[] = {
        {1080, 1920, {1080.0f, 1920.0f}, 1.0f},
        {540, 960, {1080.0f, 1920.0f}, 0.5f},
        {1080, 2400, {1080.0f, 2400.0f}, 1.0f},
        {720, 1600, {1080.0f, 2400.0f}, 2.0f / 3.0f},
        {1536, 2048, {1440.0f, 1920.0f}, 2048.0f / 1920.0f},
        {1920, 1080, {3413.3333f, 1920.0f}, 0.5625f},  // a landscape browser window
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        Engine::Application::SetScreen(c.Width, c.Height);
        // Read before a frame has run: size and scale answer for the new screen at once, while the
        // root rectangle is checked after the Step.
        EXPECT_NEAR(canvas->Size().x, c.Size.x, 1e-3f);
        EXPECT_NEAR(canvas->Size().y, c.Size.y, 1e-3f);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.Scale);
        // The screen's upper-right corner is the canvas's.
        const Vector2 screenCorner{static_cast<float>(c.Width), static_cast<float>(c.Height)};
        EXPECT_NEAR(canvas->ScreenToCanvas(screenCorner).x, c.Size.x, 1e-3f);
        EXPECT_NEAR(canvas->ScreenToCanvas(screenCorner).y, c.Size.y, 1e-3f);
        // The way back multiplies by the scale: on the 720 x 1600 screen, 1080 * 2/3 gives 720
        // again.
        EXPECT_NEAR(canvas->CanvasToScreen(canvas->Size()).x, screenCorner.x, 1e-3f);
        EXPECT_NEAR(canvas->CanvasToScreen(canvas->Size()).y, screenCorner.y, 1e-3f);
        // The root rectangle follows a resize at the end of the next frame.
        Step();
        EXPECT_EQ(Corners(canvas->GetGameObject()->GetRectTransform()), std::make_pair(Vector2{}, canvas->Size()));
    }
}

TEST_F(CanvasTest, ElementsAreLaidOutInsideTheCanvas) {
    // 1920 / 1080 is 1.78 and 2400 / 1920 is 1.25, so the height decides and the scale is 1.25.
    Engine::Application::SetScreen(1920, 2400);  // canvas 1536 x 1920
    GameObject* root = MakeCanvas()->GetGameObject();
    struct Case {
        const char* Name;
        // A plain function pointer, so the lambdas below cannot capture anything and work on the
        // rectangle alone.
        void (*Layout)(RectTransform*);
        Vector2 Min, Max;
    };
    const Case cases[] = {
        {"centred box",
         [](RectTransform* r) {
             // The anchor is the canvas centre, (768, 960). Half the size on either side gives 668
             // to 868 and 910 to 1010.
             r->Place({0.5f, 0.5f}, {200.0f, 100.0f});
         },
         {668.0f, 910.0f},
         {868.0f, 1010.0f}},
        {"top-right corner, pivot in the corner",
         [](RectTransform* r) {
             // The arguments are anchor, size, position and pivot. The pivot lands on (1536 - 10,
             // 1920 - 20) = (1526, 1900) and is the upper-right corner, so the size is taken off
             // to the left and downwards.
             r->Place({1.0f, 1.0f}, {100.0f, 50.0f}, {-10.0f, -20.0f}, {1.0f, 1.0f});
         },
         {1426.0f, 1850.0f},
         {1526.0f, 1900.0f}},
        {"stretched", [](RectTransform* r) { r->Stretch(); }, {0.0f, 0.0f}, {1536.0f, 1920.0f}},
        {"stretched with insets",
         [](RectTransform* r) {
             // The first pair is the inset from the lower left, the second from the upper right:
             // 1536 - 30 = 1506 and 1920 - 40 = 1880.
             r->Stretch({10.0f, 20.0f}, {30.0f, 40.0f});
         },
         {10.0f, 20.0f},
         {1506.0f, 1880.0f}},
        // The safe-area frame pulls its top edge down under a notch.
        {"stretched below a 100-unit top margin",
         [](RectTransform* r) {
             r->Stretch();
             // The offset is measured from the upper-right anchor, so lowering the edge takes a
             // negative value: 1920 - 100 = 1820.
             r->SetOffsetMax({0.0f, -100.0f});
         },
         {0.0f, 0.0f},
         {1536.0f, 1820.0f}},
        {"bottom strip",
         [](RectTransform* r) {
             // The anchors span the full width but have no height between them. The size delta is
             // added to that span, which gives 1536 + 0 wide and 0 + 300 high.
             r->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
             r->SetPivot({0.5f, 0.0f});
             r->SetSizeDelta({0.0f, 300.0f});
             r->SetAnchoredPosition({0.0f, 0.0f});
         },
         {0.0f, 0.0f},
         {1536.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Elements of earlier cases stay under the root. They do not disturb this one, since a
        // rectangle depends on its parent and not on its siblings.
        GameObject* go = MakeUI(c.Name, root);
        c.Layout(go->GetRectTransform());
        EXPECT_EQ(Corners(go->GetRectTransform()), std::make_pair(c.Min, c.Max));
    }
}

TEST_F(CanvasTest, ChildrenAreLaidOutInTheirParentsRectangle) {
    GameObject* root = MakeCanvas()->GetGameObject();
    GameObject* frame = MakeUI("SafeArea", root);
    frame->GetRectTransform()->Stretch();
    frame->GetRectTransform()->SetOffsetMax({0.0f, -100.0f});
    GameObject* header = MakeUI("Header", frame);
    // The frame's top edge is at 1920 - 100 = 1820. The header hangs from it by its upper edge, so
    // it covers 1820 - 200 = 1620 to 1820, and 540 on either side of the middle.
    header->GetRectTransform()->Place({0.5f, 1.0f}, {1080.0f, 200.0f}, {}, {0.5f, 1.0f});
    EXPECT_EQ(Corners(header->GetRectTransform()), std::make_pair(Vector2{0.0f, 1620.0f}, Vector2{1080.0f, 1820.0f}));
    EXPECT_TRUE(header->GetRectTransform()->ContainsCanvasPoint({540.0f, 1700.0f}));
    // The point is inside the canvas but in the 100 units above the frame.
    EXPECT_FALSE(header->GetRectTransform()->ContainsCanvasPoint({540.0f, 1850.0f}));
}

TEST_F(CanvasTest, NeedsAUIObject) {
    // Collects the log, so the expected error can be counted and searched for the object's name.
    Engine::LogCapture log;
    GameObject* plain = world->CreateGameObject("NotUI");
    plain->AddComponent<Canvas>();
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "NotUI"));
    EXPECT_EQ(Canvas::Main(), nullptr);
    Canvas* real = MakeCanvas();
    EXPECT_EQ(Canvas::Main(), real);
}

TEST_F(CanvasTest, MainIsTheFirstEnabledCanvas) {
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    EXPECT_EQ(Canvas::Main(), first);
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(Canvas::Main(), second);
    // Switched on again, the first canvas takes its place back: the order of creation counts, not
    // the order of enabling.
    first->GetGameObject()->SetActive(true);
    EXPECT_EQ(Canvas::Main(), first);
}

// ---- canvas groups -------------------------------------------------------------------------

TEST_F(CanvasTest, GroupsCombineUpTheHierarchyUntilOneIgnoresItsParents) {
    GameObject* root = MakeCanvas()->GetGameObject();
    GameObject* popup = MakeUI("Popup", root);
    GameObject* panel = MakeUI("Panel", popup);
    GameObject* button = MakeUI("Button", panel);
    auto* outer = popup->AddComponent<CanvasGroup>();
    auto* inner = panel->AddComponent<CanvasGroup>();
    // The outer group holds everything back, while the inner one changes only its alpha. Whether
    // the outer one is reached therefore shows in all three values.
    outer->SetAlpha(0.5f);
    outer->SetInteractable(false);
    outer->SetBlocksRaycasts(false);
    inner->SetAlpha(0.5f);

    // With both groups the alphas multiply, 0.5 * 0.5 = 0.25. In the last case the inner group
    // also ignores its parents, but being disabled it cannot stop the walk, so the outer group
    // alone counts.
    struct Case {
        const char* Name;
        bool InnerIgnoresParents;
        bool InnerEnabled;
        float Alpha;
        bool Interactable;
        bool Blocks;
    };
    const Case cases[] = {
        {"both count", false, true, 0.25f, false, false},
        {"the inner group stops the walk", true, true, 0.5f, true, true},
        {"a disabled group counts for nothing", true, false, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        inner->SetIgnoreParentGroups(c.InnerIgnoresParents);
        inner->SetEnabled(c.InnerEnabled);
        EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button), c.Alpha);
        EXPECT_EQ(CanvasGroup::EffectiveInteractable(button), c.Interactable);
        EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(button), c.Blocks);
        // The step-down form agrees with the walk up.
        CanvasGroup::State state;
        // The order must run from the root down, because a group that ignores its parents throws
        // away the state gathered so far. The fresh State is neutral: alpha 1, interactable and
        // blocking.
        for (GameObject* go : {root, popup, panel, button}) state = CanvasGroup::Combine(go, state);
        EXPECT_FLOAT_EQ(state.Alpha, c.Alpha);
        EXPECT_EQ(state.Interactable, c.Interactable);
        EXPECT_EQ(state.BlocksRaycasts, c.Blocks);
    }
    // Above the groups nothing changes.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(root), 1.0f);
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(root));
}

// Writes down a notice together with the effective state at that moment, which shows that the new
// value is already in force when listeners are told.
class GroupListener : public Engine::Component {
public:
    explicit GroupListener(std::vector<std::string>* journal) : journal(journal) {}
    void OnCanvasGroupChanged() override {
        journal->push_back(GetGameObject()->Name() +
                           (CanvasGroup::EffectiveInteractable(GetGameObject()) ? ":on" : ":off"));
    }

private:
    std::vector<std::string>* journal;
};

TEST_F(CanvasTest, ChangesReachTheActiveComponentsOfTheSubtree) {
    std::vector<std::string> journal;
    GameObject* root = MakeCanvas()->GetGameObject();
    GameObject* popup = MakeUI("Popup", root);
    auto* group = popup->AddComponent<CanvasGroup>();
    // Panel gets no listener, so the button's entry shows that the notice passes through objects
    // that do not listen.
    GameObject* button = MakeUI("Button", MakeUI("Panel", popup));
    GameObject* hidden = MakeUI("Hidden", popup);
    GameObject* outside = MakeUI("Outside", root);
    for (GameObject* go : {popup, button, hidden, outside}) go->AddComponent<GroupListener>(&journal);
    hidden->SetActive(false);
    // Drops whatever the building of the scene may have written.
    journal.clear();

    group->SetInteractable(false);
    // The parent comes before the child. Hidden is inactive and Outside is not below the group, so
    // neither is told.
    EXPECT_EQ(journal, (std::vector<std::string>{"Popup:off", "Button:off"}));
    journal.clear();
    group->SetInteractable(false);  // no change, no notice
    EXPECT_TRUE(journal.empty());
    group->SetEnabled(false);  // a disabled group no longer holds its subtree back
    // The group is still set to not interactable here; the listeners read ":on" because a disabled
    // group is skipped.
    EXPECT_EQ(journal, (std::vector<std::string>{"Popup:on", "Button:on"}));
    journal.clear();
    group->SetEnabled(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Popup:off", "Button:off"}));
}

}  // namespace

namespace {

class CanvasOrderTest : public TestSupport::WorldTest {};

TEST_F(CanvasOrderTest, CanvasesDrawBySortingOrderKeepingCreationOrderAmongEquals) {
    // Both 0 and 5 appear twice, so the result also shows whether equal orders keep the order in
    // which the canvases were made.
    const int orders[] = {5, 0, 100, 0, 5};
    std::vector<Engine::Canvas*> made;
    for (int order : orders) {
        auto* canvas = world->CreateGameObject("c", nullptr, true)->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(order);
        made.push_back(canvas);
    }
    std::vector<Engine::Canvas*> drawn;
    Engine::Canvas::InDrawOrder(drawn);
    // Lowest order first: the two zeros (made second and fourth), then the two fives (first and
    // fifth), then 100.
    EXPECT_EQ(drawn, (std::vector<Engine::Canvas*>{made[1], made[3], made[0], made[4], made[2]}));
}

}  // namespace
