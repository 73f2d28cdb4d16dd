/*
 * Sends pointer positions and button changes through Input and checks which objects the
 * PointerEventSystem tells about them. An event goes from the topmost thing hit at the pointer to
 * the nearest handler on it or above it, and recorders write what they hear into one shared
 * journal. The helpers step the world after reporting input, and Take empties the journal, so a
 * check sees what happened since the last one. Later tests also count Looks, the searches for what
 * is under the pointer, which should not grow while nothing that decides a hit changes. The last
 * group adds a camera and colliders behind the UI.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Render/BoxCollider2D.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/PointerEventSystem.h"
#include "engine/UI/Text.h"
#include "tests/support/WorldFixture.h"

using Engine::GameObject;
using Engine::Input;
using Engine::PointerEventData;
using Engine::Vector2;
using Journal = std::vector<std::string>;

namespace {

// Writes every pointer event it gets as "object:Event".
class PointerRecorder : public Engine::Component,
                        public Engine::IPointerEnterHandler,
                        public Engine::IPointerExitHandler,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IPointerClickHandler {
public:
    // The journal belongs to the fixture and is shared by the recorders, so the order of events
    // between different objects can be checked.
    explicit PointerRecorder(Journal* journal) : journal(journal) {}
    void OnPointerEnter(const PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }

    // A copy of the latest event data, kept for checks on what was hit and what was pressed.
    PointerEventData last;

private:
    void Note(const char* event, const PointerEventData& e) {
        journal->push_back(GetGameObject()->Name() + ":" + event);
        last = e;
    }
    Journal* journal;
};

// The middle of the 1080 x 1920 screen, and a point that lies outside the elements placed around
// it.
constexpr Vector2 Centre{540.0f, 960.0f};
constexpr Vector2 Corner{5.0f, 5.0f};

// Builds an event system and one canvas on a fresh world, and offers helpers that place elements,
// move the pointer and read the journal.
class EventSystemTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Needs the world of the base class, so it is made after the base SetUp and dropped again
        // before the base TearDown.
        events = std::make_unique<Engine::PointerEventSystem>(*world);
        canvas = world->CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        events.reset();
        WorldTest::TearDown();
    }

    // A UI element of a given size centred on a screen point (the 1080 x 1920 screen maps 1:1 onto the canvas).
    GameObject* Element(const char* name, GameObject* parent = nullptr, Vector2 centre = Centre,
                        Vector2 size = {200.0f, 100.0f}) {
        GameObject* go = world->CreateGameObject(name, (parent ? parent : canvas)->GetTransform(), true);
        Engine::RectTransform* rect = go->GetRectTransform();
        // With both anchors in the lower-left corner, the parent's size has no part in the
        // element's size. A default element at Centre covers 440 to 640 by 910 to 1010.
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetSizeDelta(size);
        rect->SetPosition({centre.x, centre.y, 0.0f});
        return go;
    }
    // The Image is what makes an element something the pointer can hit; a bare Element is passed
    // through.
    GameObject* Picture(const char* name, GameObject* parent = nullptr, Vector2 centre = Centre) {
        GameObject* go = Element(name, parent, centre);
        go->AddComponent<Engine::Image>();
        return go;
    }
    PointerRecorder* Listen(GameObject* go) { return go->AddComponent<PointerRecorder>(&journal); }
    // A case's scene: Back over the whole screen and Button (with a canvas group of its own if asked) over it, both
    // heard, and the pointer come to rest on Button, which it has entered.
    struct ButtonOverBack {
        GameObject* Root;
        GameObject* Back;
        GameObject* Button;
    };
    ButtonOverBack PointerRestingOnButton(bool buttonGroup) {
        GameObject* root = Element("Case", nullptr, Centre, {1080.0f, 1920.0f});
        GameObject* back = Picture("Back", root, Centre);
        // Picture takes no size, so Back is stretched over the screen afterwards. It is made
        // before Button and therefore lies behind it.
        back->GetRectTransform()->SetSizeDelta({1080.0f, 1920.0f});
        Listen(back);
        GameObject* button = Picture("Button", root);
        if (buttonGroup) button->AddComponent<Engine::CanvasGroup>();
        Listen(button);
        MoveTo(Centre);
        // A second frame at the same point lets the newly built scene settle, so that a count of
        // looks taken afterwards starts from rest.
        MoveTo(Centre);
        // Back hears nothing, being covered. Take also leaves the journal empty for the case
        // itself.
        EXPECT_EQ(Take(), (Journal{"Button:Enter"}));
        return {root, back, button};
    }
    // The case's scene gone and the pointer away from it, with what that made heard and forgotten.
    void EndCase(GameObject* root) {
        // The scene is switched off rather than destroyed. Moving to Corner makes the system let
        // go of what it was over, so the next case begins with a fresh Enter.
        root->SetActive(false);
        MoveTo(Corner);
        Take();
    }

    // Reported input takes effect in the frame that follows, so the helpers report first and then
    // step.
    void MoveTo(Vector2 p) {
        Input::ReportPointerPosition(p);
        Step();
    }
    void Press() {
        Input::ReportPointerButton(true);
        Step();
    }
    void Release() {
        Input::ReportPointerButton(false);
        Step();
    }
    // Moves, presses and releases, each in its own frame.
    void Tap(Vector2 p) {
        MoveTo(p);
        Press();
        Release();
    }
    // Hands over the entries and leaves an empty journal in one go, so no event is checked twice.
    Journal Take() { return std::exchange(journal, {}); }

    std::unique_ptr<Engine::PointerEventSystem> events;
    GameObject* canvas = nullptr;
    Journal journal;
};

TEST_F(EventSystemTest, AButtonHearsEnterDownUpClickAndExit) {
    GameObject* button = Picture("Button");
    Listen(button);

    MoveTo(Centre);
    EXPECT_EQ(Take(), (Journal{"Button:Enter"}));
    EXPECT_EQ(events->HoveredObject(), button);
    Press();
    EXPECT_EQ(Take(), (Journal{"Button:Down"}));
    EXPECT_EQ(events->PressedObject(), button);
    // That is (590, 980), inside the button's 440 to 640 by 910 to 1010.
    MoveTo(Centre + Vector2{50.0f, 20.0f});  // still on it
    EXPECT_TRUE(Take().empty());
    Release();
    EXPECT_EQ(Take(), (Journal{"Button:Up", "Button:Click"}));
    EXPECT_EQ(events->PressedObject(), nullptr);
    MoveTo(Corner);
    EXPECT_EQ(Take(), (Journal{"Button:Exit"}));
    EXPECT_EQ(events->HoveredObject(), nullptr);
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameStillClick) {
    Listen(Picture("Button"));
    Input::ReportPointerPosition(Centre);
    // Both changes arrive before the one Step. If only the last state of the button were kept, the
    // press would be lost and no click would come.
    Input::ReportPointerButton(true);
    Input::ReportPointerButton(false);
    Step();
    EXPECT_EQ(Take(), (Journal{"Button:Enter", "Button:Down", "Button:Up", "Button:Click"}));
}

TEST_F(EventSystemTest, ReleasingAwayFromThePressGivesUpWithoutClick) {
    Listen(Picture("Button"));
    // Covers y from 250 to 350, clear of the first button.
    Listen(Picture("Other", nullptr, {540.0f, 300.0f}));
    struct Case {
        const char* Name;
        Vector2 ReleaseAt;
        // The exit comes with the move, before the release. The Up still goes to the pressed
        // object though the pointer has left it, and Other gets neither Up nor Click.
        Journal AfterPress;
    };
    const Case cases[] = {
        {"over nothing", Corner, {"Button:Exit", "Button:Up"}},
        {"over another button", {540.0f, 300.0f}, {"Button:Exit", "Other:Enter", "Button:Up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MoveTo(Centre);
        Press();
        Take();
        MoveTo(c.ReleaseAt);
        Release();
        EXPECT_EQ(Take(), c.AfterPress);
        // Coming back after the release does not click either.
        MoveTo(Corner);
        MoveTo(Centre);
        Take();
    }
}

TEST_F(EventSystemTest, ObjectsThatWentAwayGetNothing) {
    struct Case {
        const char* Name;
        std::function<void(GameObject*)> TakeAway;
        // Whether a raycast at the centre still finds something. Disabling the recorder leaves the
        // picture in place, so the button is still hit although nothing on it listens.
        bool StillHit;
    };
    const Case cases[] = {
        {"deactivated", [](GameObject* go) { go->SetActive(false); }, false},
        {"parent deactivated", [](GameObject* go) { go->GetTransform()->Parent()->GetGameObject()->SetActive(false); },
         false},
        {"destroyed", [](GameObject* go) { GameObject::Destroy(go); }, false},
        {"handler disabled", [](GameObject* go) { go->GetComponent<PointerRecorder>()->SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* panel = Element("Panel");
        GameObject* button = Picture("Button", panel);
        Listen(button);
        MoveTo(Centre);
        Press();
        EXPECT_EQ(Take(), (Journal{"Button:Enter", "Button:Down"}));
        // Happens between press and release, the moment at which the system remembers the button
        // as both hovered and pressed. None of Up, Click or Exit may follow.
        c.TakeAway(button);
        Release();
        MoveTo(Corner);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(events->RaycastAt(Centre) != nullptr, c.StillHit);
        // The panel goes with whatever is left of its button, and a frame passes before the next
        // case builds its own pair.
        GameObject::Destroy(panel);
        Step();
    }
}

TEST_F(EventSystemTest, TheTopmostRaycastTargetIsHit) {
    struct Case {
        const char* Name;
        // Builds the scene under root and returns what the centre should hit.
        std::function<GameObject*(GameObject* root)> Build;
    };
    auto picture = [this](const char* name, GameObject* parent) { return Picture(name, parent); };
    const Case cases[] = {
        {"the later sibling",
         [&](GameObject* root) {
             // Siblings are drawn in order, so the later one lies on top and is hit first.
             picture("Back", root);
             return picture("Front", root);
         }},
        {"a child over its parent", [&](GameObject* root) { return picture("Child", picture("Parent", root)); }},
        {"a later sibling over an earlier sibling's child",
         [&](GameObject* root) {
             picture("Child", picture("Earlier", root));
             // Added after Earlier and its child, so it lies above that whole branch, however deep
             // the branch goes.
             return picture("Later", root);
         }},
        {"not a graphic that is no raycast target",
         [&](GameObject* root) {
             GameObject* back = picture("Back", root);
             // The picture is still there to be seen, but the ray passes it and reaches Back.
             picture("Front", root)->GetComponent<Engine::Image>()->SetRaycastTarget(false);
             return back;
         }},
        {"not a label (labels are no raycast targets)",
         [&](GameObject* root) {
             GameObject* back = picture("Back", root);
             Element("Label", root)->AddComponent<Engine::Text>();
             return back;
         }},
        {"not a disabled graphic",
         [&](GameObject* root) {
             GameObject* back = picture("Back", root);
             picture("Front", root)->GetComponent<Engine::Image>()->SetEnabled(false);
             return back;
         }},
        {"through a group that blocks no raycasts",
         [&](GameObject* root) {
             GameObject* back = picture("Back", root);
             GameObject* overlay = Element("Overlay", root);
             overlay->AddComponent<Engine::CanvasGroup>()->SetBlocksRaycasts(false);
             // The group sits two levels above Front and carries no picture itself; its setting
             // reaches down to both Panel and Front.
             picture("Front", picture("Panel", overlay));
             return back;
         }},
        {"an inner group that ignores the outer one blocks again",
         [&](GameObject* root) {
             picture("Back", root);
             GameObject* overlay = Element("Overlay", root);
             overlay->AddComponent<Engine::CanvasGroup>()->SetBlocksRaycasts(false);
             GameObject* inner = Element("Inner", overlay);
             // The blocking comes back because the walk up from Front stops at this group before
             // it reaches Overlay.
             inner->AddComponent<Engine::CanvasGroup>()->SetIgnoreParentGroups(true);
             return picture("Front", inner);
         }},
        {"a non-interactable group still takes raycasts",
         [&](GameObject* root) {
             picture("Back", root);
             GameObject* front = picture("Front", root);
             // A button that cannot be used still covers what is behind it, so a press on it does
             // not fall through.
             front->AddComponent<Engine::CanvasGroup>()->SetInteractable(false);
             return front;
         }},
        {"nothing where no graphic is",
         [&](GameObject* root) {
             // Covers 0 to 200 by 50 to 150, far from the centre. The root spans the screen but
             // has no graphic, so the answer is null.
             picture("Elsewhere", root)->GetRectTransform()->SetPosition({100.0f, 100.0f, 0.0f});
             return static_cast<GameObject*>(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A plain element without a picture, so it holds the scene together without being a target
        // itself.
        GameObject* root = Element("Case", nullptr, Centre, {1080.0f, 1920.0f});
        GameObject* expected = c.Build(root);
        // Asked directly, without pointer input or a frame between building and asking.
        EXPECT_EQ(events->RaycastAt(Centre), expected);
        // Switched off so that its pictures do not stand in the way of the next case.
        root->SetActive(false);
    }
}

TEST_F(EventSystemTest, TheCanvasWithTheHigherSortingOrderIsOnTop) {
    GameObject* cover = world->CreateGameObject("Cover", nullptr, true);
    cover->AddComponent<Engine::Canvas>()->SetSortingOrder(100);
    GameObject* game = Picture("Game");  // on the first canvas, made earlier
    GameObject* onCover = Picture("OnCover", cover);
    EXPECT_EQ(events->RaycastAt(Centre), onCover);
    cover->SetActive(false);
    EXPECT_EQ(events->RaycastAt(Centre), game) << "a gone cover lets the game's UI through";
    cover->SetActive(true);
    // OnCover is the only picture on the upper canvas, so nothing there can stop the ray any more
    // and the search goes on to the canvas below.
    onCover->GetComponent<Engine::Image>()->SetRaycastTarget(false);
    EXPECT_EQ(events->RaycastAt(Centre), game) << "a cover with nothing hit there lets the pointer through";
}

TEST_F(EventSystemTest, AHandlerOnAParentHearsItsChildren) {
    // Has no picture of its own, so hits land on its children and the handler is found by going up
    // from them.
    GameObject* button = Element("Button", nullptr, Centre, {400.0f, 100.0f});
    PointerRecorder* recorder = Listen(button);
    // Icon covers x from 340 to 540 and Label from 540 to 740, so together they fill the button's
    // 400 units.
    GameObject* icon = Picture("Icon", button, Centre - Vector2{100.0f, 0.0f});
    Picture("Label", button, Centre + Vector2{100.0f, 0.0f});

    Tap(icon->GetTransform()->Position().XY());
    EXPECT_EQ(Take(), (Journal{"Button:Enter", "Button:Down", "Button:Up", "Button:Click"}));
    // The data keeps the two roles apart: PointerEnter is the picture that was hit, PointerPress
    // the object whose handler took the press.
    EXPECT_EQ(recorder->last.PointerEnter, icon);
    EXPECT_EQ(recorder->last.PointerPress, button);
    EXPECT_EQ(events->RaycastAt(Centre - Vector2{100.0f, 0.0f}), icon);
    // Moving between two parts of the same handler is no exit and enter; the release there still clicks.
    Press();
    // Goes from Icon to Label. The click still counts because press and release lead to the same
    // handler, not to the same picture.
    MoveTo(Centre + Vector2{100.0f, 0.0f});
    Release();
    EXPECT_EQ(Take(), (Journal{"Button:Down", "Button:Up", "Button:Click"}));
}

TEST_F(EventSystemTest, AStillPointerOverAStillUICostsNoLookButEveryChangeUnderItIsSeen) {
    struct Case {
        const char* Name;
        // Changes the scene under the still pointer, which rests on Button (behind it: Back).
        std::function<void(GameObject* button, GameObject* back)> Change;
        Journal Expected;
    };
    const Case cases[] = {
        {"the button moves away",
         [](GameObject* b, GameObject*) {
             // Measured from the lower-left corner of the root, this puts the button at -95 to 105
             // by -45 to 55, away from the pointer.
             b->GetRectTransform()->SetAnchoredPosition({5.0f, 5.0f});
         },
         {"Button:Exit", "Back:Enter"}},
        {"the button's pivot moves",
         [](GameObject* b, GameObject*) {
             // The position stays and the rectangle shifts: it now begins two whole sizes before
             // the pivot, at 540 - 400 = 140 and 960 - 200 = 760, and ends at (340, 860).
             b->GetRectTransform()->SetPivot({2.0f, 2.0f});
         },
         {"Button:Exit", "Back:Enter"}},
        {"the button is turned on its side",
         [](GameObject* b, GameObject*) {
             b->GetRectTransform()->SetPivot({0.0f, 0.0f});
             // Unturned, the button would cover 480 to 680 by 950 to 1050 and still hold the
             // pointer. Turned a quarter to the left it covers x 380 to 480, and to the right it
             // would cover y 750 to 950, so only the angle takes it away.
             b->GetRectTransform()->SetPosition({Centre.x - 60.0f, Centre.y - 10.0f, 0.0f});
             b->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
         },
         {"Button:Exit", "Back:Enter"}},
        // An object that went inactive hears nothing more, not even its exit.
        {"the button goes inactive", [](GameObject* b, GameObject*) { b->SetActive(false); }, {"Back:Enter"}},
        {"its picture is disabled",
         [](GameObject* b, GameObject*) { b->GetComponent<Engine::Image>()->SetEnabled(false); },
         {"Button:Exit", "Back:Enter"}},
        {"its picture stops being a raycast target",
         [](GameObject* b, GameObject*) { b->GetComponent<Engine::Image>()->SetRaycastTarget(false); },
         {"Button:Exit", "Back:Enter"}},
        {"a group on it stops blocking raycasts",
         [](GameObject* b, GameObject*) { b->AddComponent<Engine::CanvasGroup>()->SetBlocksRaycasts(false); },
         {"Button:Exit", "Back:Enter"}},
        {"the back comes to the front",
         [](GameObject*, GameObject* back) { back->GetTransform()->SetAsLastSibling(); },
         {"Button:Exit", "Back:Enter"}},
        {"the button is destroyed", [](GameObject* b, GameObject*) { GameObject::Destroy(b); }, {"Back:Enter"}},
        {"a new picture covers it",
         [this](GameObject*, GameObject*) { Listen(Picture("Cover")); },
         {"Button:Exit", "Cover:Enter"}},
        {"it moves under another parent that is hidden",
         [this](GameObject* b, GameObject*) {
             // The button itself stays switched on; it goes inactive through its new parent, so it
             // is not told about an exit.
             GameObject* hidden = Element("Hidden", nullptr, Centre, {1080.0f, 1920.0f});
             hidden->SetActive(false);
             b->GetTransform()->SetParent(hidden->GetTransform());
         },
         {"Back:Enter"}},
        {"the picture's colour changes (nothing to see for the pointer)",
         [](GameObject* b, GameObject*) {
             // The expected journal is empty. This case checks events alone and does not say
             // whether a look was made.
             b->GetComponent<Engine::Image>()->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto [root, back, button] = PointerRestingOnButton(false);
        // Counts the searches made so far; the five frames below must add none.
        const int64_t looks = events->Looks();
        for (int i = 0; i < 5; ++i) Step();
        EXPECT_EQ(events->Looks(), looks) << "nothing changed, so nothing was looked at";

        c.Change(button, back);
        // Two frames leave room for a change that takes hold only at the end of one.
        Step();
        Step();
        EXPECT_EQ(Take(), c.Expected);
        // A move of the pointer is always looked at.
        const int64_t before = events->Looks();
        // One pixel aside the pointer is still over the same thing, yet the search is made again,
        // exactly once for the frame.
        MoveTo(Centre + Vector2{1.0f, 0.0f});
        EXPECT_EQ(events->Looks(), before + 1);
        // Cover and Hidden are made outside the case's root and stay on the canvas. They do no
        // harm, as the next scene is a later sibling and lies over them.
        EndCase(root);
    }
}

TEST_F(EventSystemTest, SetsThatChangeNothingUnderAStillPointerCostNoLook) {
    struct Case {
        const char* Name;
        // Sets things under the still pointer, which rests on Button (Back behind it), to values that leave the hit
        // as it is: the same values, or a look that the pointer cannot see.
        std::function<void(GameObject* button, GameObject* back)> Set;
    };
    const Case cases[] = {
        {"the same anchored position",
         [](GameObject* b, GameObject*) {
             // Reads the value and writes it back. A setter that reported a change without
             // comparing would cause a look here.
             b->GetRectTransform()->SetAnchoredPosition(b->GetRectTransform()->AnchoredPosition());
         }},
        {"the same size, pivot and anchors",
         [](GameObject* b, GameObject*) {
             Engine::RectTransform* r = b->GetRectTransform();
             r->SetSizeDelta(r->SizeDelta());
             r->SetPivot(r->Pivot());
             r->SetAnchors(r->AnchorMin(), r->AnchorMax());
             // The offsets are worked out from size, position, pivot and anchors, so writing them
             // back must arrive at the same rectangle.
             r->SetOffsetMin(r->OffsetMin());
             r->SetOffsetMax(r->OffsetMax());
         }},
        {"the same place",
         [](GameObject* b, GameObject*) {
             Engine::RectTransform* r = b->GetRectTransform();
             // Place takes a single anchor point. That reproduces the layout because Element puts
             // both anchors at (0, 0).
             r->Place(r->AnchorMin(), r->SizeDelta(), r->AnchoredPosition(), r->Pivot());
         }},
        {"the same local position, scale and angles",
         [](GameObject* b, GameObject*) {
             Engine::Transform* t = b->GetTransform();
             t->SetLocalPosition(t->LocalPosition());
             t->SetLocalScale(t->LocalScale());
             t->SetLocalEulerAngles(t->LocalEulerAngles());
         }},
        {"the last sibling made last again", [](GameObject* b, GameObject*) { b->GetTransform()->SetAsLastSibling(); }},
        {"the root given its own size again",
         [](GameObject*, GameObject* back) {
             // The same size that PointerRestingOnButton gave the root, set on a parent of the
             // button, where a real change would matter.
             back->GetTransform()->Parent()->GetGameObject()->GetRectTransform()->SetSizeDelta({1080.0f, 1920.0f});
         }},
        {"a group's alpha fades",
         [](GameObject* b, GameObject*) { b->GetComponent<Engine::CanvasGroup>()->SetAlpha(0.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Asks for the group on the button, which the fading case needs. The other cases run with
        // it as well.
        const auto [root, back, button] = PointerRestingOnButton(true);
        const int64_t looks = events->Looks();
        c.Set(button, back);
        Step();
        Step();
        // Compares the count itself, because a needless search with the same result would leave no
        // trace in the journal.
        EXPECT_EQ(events->Looks(), looks) << "nothing that decides the hit changed";
        EXPECT_EQ(Take(), Journal{});
        EndCase(root);
    }
}

// Adds a main camera, so that pointer positions can also hit colliders in the world behind the UI.
class EventSystemWorldTest : public EventSystemTest {
protected:
    void SetUp() override {
        EventSystemTest::SetUp();
        GameObject* camera = world->CreateGameObject("Main Camera");
        // The camera stands at z = -10 and looks towards larger z, so of two colliders the one
        // with the smaller z is nearer.
        camera->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        camera->AddComponent<Engine::Camera>();  // size 5: the screen centre is (0, 0)
    }
    // Centred on the point the camera looks at. At 192 pixels a unit, the default 2 x 2 box covers
    // 384 pixels each way around the screen centre.
    GameObject* Collider(const char* name, float z, Vector2 size = {2.0f, 2.0f}) {
        GameObject* go = world->CreateGameObject(name);
        go->GetTransform()->SetPosition({0.0f, 0.0f, z});
        go->AddComponent<Engine::BoxCollider2D>()->SetSize(size);
        Listen(go);
        return go;
    }
};

TEST_F(EventSystemWorldTest, TheUIIsHitBeforeTheWorld) {
    Collider("Tile", 0.0f);
    GameObject* overlay = Picture("Overlay");
    Listen(overlay);
    Tap(Centre);
    EXPECT_EQ(Take(), (Journal{"Overlay:Enter", "Overlay:Down", "Overlay:Up", "Overlay:Click"}));
    // The overlay hears no exit, as it is inactive by the next frame.
    overlay->SetActive(false);
    // No move is reported in between: the tile is found under the resting pointer, so Enter and
    // Down come in the same frame.
    Press();
    Release();
    EXPECT_EQ(Take(), (Journal{"Tile:Enter", "Tile:Down", "Tile:Up", "Tile:Click"}));
}

TEST_F(EventSystemWorldTest, TheColliderNearestTheCameraIsHit) {
    struct Case {
        // First is made before Second in each case. Where the depths differ, the smaller z wins in
        // both orders, which shows that the time of creation decides only a tie.
        float FirstZ, SecondZ;
        const char* Expected;
    };
    const Case cases[] = {
        {0.0f, -1.0f, "Second"}, {-1.0f, 0.0f, "First"}, {0.0f, 0.0f, "Second"},  // the same depth: the one made later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FirstZ << " vs " << c.SecondZ);
        GameObject* first = Collider("First", c.FirstZ);
        GameObject* second = Collider("Second", c.SecondZ);
        GameObject* hit = events->RaycastAt(Centre);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Name(), c.Expected);
        GameObject::Destroy(first);
        GameObject::Destroy(second);
        Step();
    }
    // Through the camera: 1 unit is 192 pixels, so a 1 x 1 box at (2, 0) spans 288..480 pixels right of centre.
    GameObject* right = Collider("Right", 0.0f, {1.0f, 1.0f});
    right->GetTransform()->SetPosition({2.0f, 0.0f, 0.0f});
    // The pointer at 400 lies inside that span; the next one, at 250, falls short of its left edge
    // at 288. The colliders of the cases are gone by then.
    EXPECT_EQ(events->RaycastAt(Centre + Vector2{400.0f, 0.0f}), right);
    EXPECT_EQ(events->RaycastAt(Centre + Vector2{250.0f, 0.0f}), nullptr);
    // An inactive collider is never hit, however near.
    GameObject* back = Collider("Back", 1.0f);
    GameObject* front = Collider("Front", -1.0f);
    // At z = -1 it would be nearer than Back at z = 1, so hitting Back shows that it was left out.
    front->SetActive(false);
    EXPECT_EQ(events->RaycastAt(Centre), back);
}

TEST_F(EventSystemWorldTest, UnderAStillPointerOnlyWhatDecidesAHitCostsALook) {
    struct Case {
        const char* Name;
        // Changes things while the still pointer rests on Tile, a collider under Board; Hand is a UI element with a
        // picture that takes no raycasts (a hand pointing at a button).
        std::function<void(GameObject* tile, GameObject* board, GameObject* hand)> Change;
        // Whether the change may cost a new search. It says nothing about events: the tile may
        // move a little and still be the thing hit.
        bool Looks;
    };
    // Makes an object with neither collider nor picture, which cannot be hit whatever happens to
    // its transform.
    const auto plain = [this](const char* name, GameObject* parent) {
        return world->CreateGameObject(name, parent->GetTransform());
    };
    const Case cases[] = {
        {"a floating text moves, grows and turns",
         [plain](GameObject*, GameObject* board, GameObject*) {
             Engine::Transform* text = plain("Text", board)->GetTransform();
             text->SetLocalPosition({0.5f, 0.5f, 0.0f});
             text->SetLocalScale({2.0f, 2.0f, 1.0f});
             text->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
         },
         false},
        {"a piece on the tile grows",
         [plain](GameObject* tile, GameObject*, GameObject*) {
             // A child of the hit tile, but changes pass downwards from parent to child, so the
             // tile's own collider stays as it was.
             plain("Piece", tile)->GetTransform()->SetLocalScale({1.2f, 1.2f, 1.0f});
         },
         false},
        {"a floating text goes away and comes back",
         [plain](GameObject*, GameObject* board, GameObject*) {
             GameObject* text = plain("Text", board);
             text->SetActive(false);
             text->SetActive(true);
             GameObject::Destroy(text);
         },
         false},
        {"the hand moves and hides",
         [](GameObject*, GameObject*, GameObject* hand) {
             // The hand does have a picture, but one that takes no raycasts, so neither its size
             // nor its presence decides a hit.
             hand->GetTransform()->SetLocalScale({0.9f, 0.9f, 1.0f});
             hand->SetActive(false);
         },
         false},
        {"the tile moves",
         [](GameObject* tile, GameObject*, GameObject*) {
             // A tenth of a unit, about 19 pixels: the pointer is still on the tile, but finding
             // that out takes a look.
             tile->GetTransform()->SetLocalPosition({0.1f, 0.0f, 0.0f});
         },
         true},
        {"the board under it grows",
         [](GameObject*, GameObject* board, GameObject*) {
             // The board has no collider itself. Its scale passes down to the tile's collider, so
             // the change has to count.
             board->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.0f});
         },
         true},
        {"the camera moves",
         [](GameObject*, GameObject*, GameObject*) {
             // Nothing in the scene moves, but the same screen point now leads to another point in
             // the world.
             Engine::Camera::Main()->GetTransform()->SetLocalPosition({0.1f, 0.0f, -10.0f});
         },
         true},
        {"the hand's picture starts taking raycasts",
         [](GameObject*, GameObject*, GameObject* hand) {
             // The hand is down in the corner, away from the pointer. Becoming a possible target
             // is enough to ask for a look.
             hand->GetComponent<Engine::Image>()->SetRaycastTarget(true);
         },
         true},
        {"a collider comes under the board",
         [plain](GameObject*, GameObject* board, GameObject*) {
             plain("Other", board)->AddComponent<Engine::BoxCollider2D>();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* board = world->CreateGameObject("Board");
        GameObject* tile = Collider("Tile", 0.0f);
        // Makes the tile a child, so that changes to the board reach its collider.
        tile->GetTransform()->SetParent(board->GetTransform());
        GameObject* hand = Picture("Hand", nullptr, Corner);
        hand->GetComponent<Engine::Image>()->SetRaycastTarget(false);
        MoveTo(Centre);
        // Moved there twice so that the scene has settled before the looks are counted.
        MoveTo(Centre);
        EXPECT_EQ(Take(), (Journal{"Tile:Enter"}));
        const int64_t looks = events->Looks();
        c.Change(tile, board, hand);
        Step();
        Step();
        // Checks only whether there was a look, not how many, since a change may spread over the
        // two frames.
        EXPECT_EQ(events->Looks() != looks, c.Looks);
        // The tile goes with the board as its child. Moving the pointer away and emptying the
        // journal then gives the next case a clean start.
        GameObject::Destroy(board);
        GameObject::Destroy(hand);
        MoveTo(Corner);
        Take();
    }
}

}  // namespace
