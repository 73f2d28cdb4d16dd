/*
 * Pins down which component callbacks run, when and in what order. Recorder components write
 * entries such as "P:Update" into one shared journal, and the tests compare it with an exact list,
 * so a surplus or reordered callback fails just as a missing one does. Objects are made directly
 * in the fixture's world or by a registered scene builder, and Step then runs frames. Where only
 * later events matter, the journal is cleared after the setup. The last tests leave the journal
 * aside and check messages sent to an object by name and the lookup of objects by path.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Messages.h"
#include "tests/support/WorldFixture.h"

using Engine::GameObject;
using TestSupport::Recorder;

namespace {

class LifecycleTest : public TestSupport::WorldTest {
protected:
    // The Recorders from Make get this vector's address, so entries of different objects land in
    // one list in the order they happen.
    std::vector<std::string> journal;

    // The label is both the object's name and the prefix of its journal entries. A null parent
    // makes a root object.
    Recorder* Make(const std::string& label, Engine::Transform* parent = nullptr) {
        GameObject* go = world->CreateGameObject(label, parent);
        return go->AddComponent<Recorder>(&journal, label);
    }
};

// Reads a field in Awake that the builder sets after AddComponent.
class NeedsField : public Engine::Component {
public:
    int field = 0;
    // Starts at a value that field does not take here, so -1 means Awake has not run, 0 that it
    // ran before the field was set, and 7 that it ran after.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = field; }
};

TEST_F(LifecycleTest, SceneCreationStepsAllRunBeforeAnyFirstFrameStep) {
    Engine::SceneManager::RegisterScene("Two", [this] {
        Make("A");
        Make("B");
    });
    Engine::SceneManager::LoadScene("Two");
    // Awake and OnEnable run as a pair for each object, so A is through with both before B begins.
    // No Step has been called yet, which is why Start is absent.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    journal.clear();
    Step();
    // Within the frame, all Starts come before the first Update, instead of each object starting
    // and updating in turn.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:Start", "B:Start", "A:Update", "B:Update"}));
}

TEST_F(LifecycleTest, BuilderSetsFieldsBeforeAwake) {
    // Build holds Awake back until the lambda has returned, then passes on the lambda's result.
    NeedsField* c = Engine::Build([&] {
        auto* comp = world->CreateGameObject("x")->AddComponent<NeedsField>();
        comp->field = 7;
        return comp;
    });
    EXPECT_EQ(c->seenInAwake, 7);
    // Outside a batch Awake runs at once.
    auto* direct = world->CreateGameObject("y")->AddComponent<NeedsField>();
    EXPECT_EQ(direct->seenInAwake, 0);
}

TEST_F(LifecycleTest, ActivationChangesEnableAndDisable) {
    Recorder* parent = Make("P");
    Recorder* child = Make("C", parent->GetTransform());
    // This frame uses up both Starts. Without it the last frame of the test would report P:Start
    // as well as P:Update.
    Step();
    journal.clear();

    parent->GetGameObject()->SetActive(false);
    // The callbacks run inside SetActive, parent first, without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"P:OnDisable", "C:OnDisable"}));
    EXPECT_FALSE(child->GetGameObject()->ActiveInHierarchy());
    // Only the effective state of the child changed. Its own flag stays set, so activating the
    // parent again is enough to bring the child back.
    EXPECT_TRUE(child->GetGameObject()->ActiveSelf());
    journal.clear();
    Step();
    EXPECT_TRUE(journal.empty()) << "inactive objects are not updated";

    parent->GetGameObject()->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"P:OnEnable", "C:OnEnable"}));
    journal.clear();
    // Switches off the component alone. Its object stays active, yet the next frame updates only
    // P.
    child->SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"C:OnDisable"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"P:Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
    GameObject* go = world->CreateGameObject("late");
    // Has to come before AddComponent: on an active object outside a batch, Awake would run at
    // once.
    go->SetActive(false);
    go->AddComponent<Recorder>(&journal, "L");
    Step();
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    Step();
    // The journal is read only after the frame, so this fixes the order of the four callbacks but
    // not which of them already ran inside SetActive.
    EXPECT_EQ(journal, (std::vector<std::string>{"L:Awake", "L:OnEnable", "L:Start", "L:Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder* parent = Make("P");
    Recorder* child = Make("C", parent->GetTransform());
    // The raw pointers dangle once the frame has ended. A Ref turns false when its target is gone,
    // so the later checks go through these.
    Engine::Ref<Recorder> parentRef(parent);
    Engine::Ref<GameObject> childObject(child->GetGameObject());
    Step();
    journal.clear();

    GameObject::Destroy(parent->GetGameObject());
    GameObject::Destroy(parent->GetGameObject());  // twice is harmless
    // The cast gives the null a type, since Destroy is called with components as well as with
    // objects.
    GameObject::Destroy(static_cast<GameObject*>(nullptr));
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    Step();
    // Both objects still get their Update in the frame that removes them. The teardown then goes
    // object by object, P completely before C, and the child goes although only its parent was
    // named. A second effect of the repeated Destroy would show here as a duplicate entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"P:Update", "C:Update", "P:OnDisable", "P:OnDestroy", "C:OnDisable",
                                                 "C:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childObject);
    EXPECT_EQ(world->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Recorder* r = Make("R");
    GameObject* go = r->GetGameObject();
    Step();
    GameObject::Destroy(r);
    Step();
    // The object outlives its component, so go can still be used after the frame.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world->ObjectCount(), 1u);
}

TEST_F(LifecycleTest, ApplicationNoticesReachActiveComponentsOnly) {
    Make("On");
    Recorder* off = Make("Off");
    off->GetGameObject()->SetActive(false);
    // Also drops the Off:OnDisable entry that the deactivation has just written.
    journal.clear();
    world->SendApplicationFocus(false);
    world->SendApplicationPause(true);
    world->SendApplicationQuit();
    // The digit is the flag passed in: focus false gives Focus0, pause true gives Pause1. No frame
    // is needed for delivery.
    EXPECT_EQ(journal, (std::vector<std::string>{"On:Focus0", "On:Pause1", "On:Quit"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    Recorder* parent = Make("P");
    Recorder* child = Make("C");
    parent->GetGameObject()->SetActive(false);
    journal.clear();
    // The child's own flag is still set. It loses its effective activity through the new parent,
    // and OnDisable runs within this call.
    child->GetTransform()->SetParent(parent->GetTransform());
    EXPECT_EQ(journal, (std::vector<std::string>{"C:OnDisable"}));
    EXPECT_EQ(child->GetGameObject()->GetScene(), parent->GetGameObject()->GetScene());
}

class Receiver : public Engine::Component {
public:
    std::string got;
    // The return value tells the sender whether the message was taken. A refused method leaves got
    // as it was.
    bool ReceiveMessage(const std::string& method, const std::string& argument) override {
        if (method != "OnSubmit") return false;
        got = argument;
        return true;
    }
};

TEST_F(LifecycleTest, NamedObjectMessages) {
    auto* receiver = world->CreateGameObject("DialogManager")->AddComponent<Receiver>();
    EXPECT_TRUE(Engine::Messages::Send("DialogManager", "OnSubmit", "hello"));
    EXPECT_EQ(receiver->got, "hello");

    // Opened after the successful Send, so the count covers just the two failures below: no object
    // of that name, and an object whose component refuses the method.
    Engine::LogCapture log;
    EXPECT_FALSE(Engine::Messages::Send("Nobody", "OnSubmit", "x"));
    EXPECT_FALSE(Engine::Messages::Send("DialogManager", "OnCancel", "x"));
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2);

    // Unlike Send, Post leaves the message waiting. The receiver still holds "hello" until the
    // next frame delivers "later".
    Engine::Messages::Post("DialogManager", "OnSubmit", "later");
    EXPECT_EQ(receiver->got, "hello");
    Step();
    EXPECT_EQ(receiver->got, "later");
}

TEST_F(LifecycleTest, FindByPath) {
    GameObject* screen = world->CreateGameObject("UIBoard");
    GameObject* panel = world->CreateGameObject("panel", screen->GetTransform());
    GameObject* button = world->CreateGameObject("boxButton", panel->GetTransform());
    // The path leaves out "panel": for GameObject::Find a step may skip levels, whereas
    // Transform::Find below needs each level named.
    EXPECT_EQ(GameObject::Find("UIBoard/boxButton"), button);
    EXPECT_EQ(GameObject::Find("UIBoard/panel/boxButton"), button);
    EXPECT_EQ(screen->GetTransform()->Find("panel/boxButton"), button->GetTransform());
    EXPECT_EQ(screen->GetTransform()->Find("boxButton"), nullptr) << "Find takes direct children";
    EXPECT_EQ(GameObject::Find("boxButton"), button);
    EXPECT_EQ(GameObject::Find("UIBoard/missing"), nullptr);
    // The button's own flag stays set. It drops out of the search because its parent is inactive.
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("UIBoard/boxButton"), nullptr) << "inactive objects are not found";
}

// Of several objects that bear a path's first name, Find takes the one a breadth-first walk of the loaded scenes
// meets first (and whose path goes on from it).
TEST_F(LifecycleTest, FindTakesTheObjectAWalkOfTheScenesMeetsFirst) {
    struct Case {
        const char* Name;
        const char* Path;
        // Makes the objects; returns the one that must be found (null: none).
        std::function<GameObject*(Engine::World&)> Make;
    };
    // Takes the parent as an object, not a transform, so that calls can be nested. Without a
    // parent it makes a root.
    const auto make = [](Engine::World& w, const char* name, GameObject* parent = nullptr) {
        return w.CreateGameObject(name, parent ? parent->GetTransform() : nullptr);
    };
    const Case cases[] = {
        {"the shallower, though made later", "x",
         [make](Engine::World& w) {
             // This x is made first but lies one level down. The walk visits all roots before any
             // child, so the root x wins.
             make(w, "x", make(w, "a"));
             return make(w, "x");
         }},
        {"of two as deep, the one under the root met first", "x",
         [make](Engine::World& w) {
             GameObject* a = make(w, "a");
             GameObject* b = make(w, "b");
             // Made before the other x, but its parent b is the second root, so the walk reaches
             // a's child first.
             make(w, "x", b);
             return make(w, "x", a);
         }},
        {"of two as deep, the one whose parent is met first, after the roots are reordered", "x",
         [make](Engine::World& w) {
             GameObject* a = make(w, "a");
             GameObject* b = make(w, "b");
             GameObject* under = make(w, "x", make(w, "p", b));
             make(w, "x", make(w, "q", b));
             make(w, "x", make(w, "q", a))->SetActive(false);
             // The roots are now b, a, which makes the next level p, b's q, a's q. The x under p
             // is therefore met first.
             b->GetTransform()->SetSiblingIndex(0);
             return under;
         }},
        {"of siblings, the one placed first", "x",
         [make](Engine::World& w) {
             GameObject* parent = make(w, "p");
             make(w, "x", parent);
             GameObject* later = make(w, "x", parent);
             later->GetTransform()->SetSiblingIndex(0);
             return later;
         }},
        {"a root kept across loads before the scene's own", "x",
         [make](Engine::World& w) {
             make(w, "x");
             GameObject* kept = make(w, "x");
             // The kept root moves ahead of the scene's own roots, so it beats the x made before
             // it.
             GameObject::DontDestroyOnLoad(kept);
             return kept;
         }},
        {"past a hidden one and one under a hidden parent", "x",
         [make](Engine::World& w) {
             make(w, "x")->SetActive(false);
             GameObject* hidden = make(w, "h");
             // Active itself but under a hidden parent. It lies as deep as the wanted x and would
             // be met before it if only its own flag counted.
             make(w, "x", hidden);
             hidden->SetActive(false);
             return make(w, "x", make(w, "a"));
         }},
        {"past one on its way out", "x",
         [make](Engine::World& w) {
             // No frame runs here, so the object still exists and is only marked. Find has to pass
             // it over already.
             GameObject::Destroy(make(w, "x"));
             return make(w, "x", make(w, "a"));
         }},
        {"past one whose path does not go on", "x/y",
         [make](Engine::World& w) {
             // Matches the first name but has no y below it. The search must go on to the next x
             // instead of giving up.
             make(w, "x");
             GameObject* x = make(w, "x", make(w, "a"));
             return make(w, "y", x);
         }},
        {"by its new name, not its old", "renamed",
         [make](Engine::World& w) {
             GameObject* go = make(w, "old");
             go->SetName("renamed");
             return go;
         }},
        {"nothing by an old name", "old",
         [make](Engine::World& w) -> GameObject* {
             make(w, "old")->SetName("renamed");
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // GameObject::Find is static and takes no world; it searches the current one, which is the
        // world built last. A new world for each case also keeps earlier objects from matching.
        auto fresh = std::make_unique<Engine::World>();
        GameObject* want = c.Make(*fresh);
        EXPECT_EQ(GameObject::Find(c.Path), want);
    }
}

}  // namespace
