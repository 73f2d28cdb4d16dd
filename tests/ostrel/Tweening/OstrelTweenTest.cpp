/*
 * Starts tweens through OstrelTween on objects in a test world, steps the world by chosen frame
 * times and reads the properties back. The tweens live in a static TweenManager, and a runner
 * object in the persistent scene drives them, so the fixture empties the manager around each test.
 * A typical test runs a 1 second tween for half its time, checks the midpoint, then calls
 * Kill(true) and checks the end value without another frame. The remaining tests cover how a tween
 * shares an object with other writers, how curves are clamped, and when in the frame the runner
 * ticks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Anim/AnimationCurve.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "ostrel/Tweening/OstrelTween.h"
#include "ostrel/Tweening/TweenManager.h"
#include "tests/support/WorldFixture.h"

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace Ostrel::Tweening;

namespace {

class OstrelTweenTest : public TestSupport::WorldTest {
protected:
    // The manager is static and outlives a test, so tweens left over from an earlier one are
    // dropped before this one starts.
    void SetUp() override {
        WorldTest::SetUp();
        TweenManager::ResetForTests();
    }
    // The reverse order of SetUp: the tweens go first, while the fixture they were made in still
    // stands.
    void TearDown() override {
        TweenManager::ResetForTests();
        WorldTest::TearDown();
    }

    // Finds the runner by its name among the persistent roots. A destroyed object that is still
    // listed is not counted, so the number does not depend on when the scene drops it.
    int RunnerCount() const {
        int count = 0;
        for (GameObject* root : world->PersistentScene()->RootObjects())
            if (root->Name() == "[OstrelTweening]" && !root->IsDestroyed()) ++count;
        return count;
    }
};

// Compares with a tolerance of 1e-4, because world positions and Euler angles go through float
// arithmetic and need not come back bit for bit.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The runner follows demand: making an object creates none, the first tween creates one, and a
// second tween reuses it. After each loss the next tween has to bring back exactly one.
TEST_F(OstrelTweenTest, RunnerIsMadeOnFirstUseAndRemadeWhenLost) {
    GameObject* piece = world->CreateGameObject("piece");
    EXPECT_EQ(RunnerCount(), 0);
    OstrelTween::TweenScale(piece, 1.2f, 0.2f);
    OstrelTween::TweenScale(piece, 1.2f, 0.2f);
    EXPECT_EQ(RunnerCount(), 1);

    // The front root is taken to be the runner, so no other persistent root may stand ahead of it
    // here.
    GameObject::Destroy(world->PersistentScene()->RootObjects().front());
    Step();
    EXPECT_EQ(RunnerCount(), 0);
    OstrelTween::TweenScale(piece, 1.2f, 0.2f);
    EXPECT_EQ(RunnerCount(), 1);

    // A runner that went down with its whole world counts as lost as well.
    TweenManager::ResetForTests();
    // The old world is released before the new one is built. A plain assignment would construct
    // the second world while the first still existed.
    world.reset();
    world = std::make_unique<Engine::World>();
    OstrelTween::NewTween(1.0f, [](float) {});
    EXPECT_EQ(RunnerCount(), 1);
}

// One row of the table below. make starts a 1 second tween on the given object, read fetches the
// property it drives, half is the value expected after 0.5 seconds and end the value after a
// completing kill.
struct SceneCase {
    const char* name;
    std::function<std::shared_ptr<Tween>(GameObject*)> make;
    std::function<Vector3(const Engine::Transform*)> read;
    Vector3 half;
    Vector3 end;
};

// The object sits under a parent moved by (100, 0, 0), so world and local positions differ.
TEST_F(OstrelTweenTest, SceneObjectTweensInterpolateTheirProperty) {
    // The two position readers differ by the parent's offset: a local x of 1 reads as 101 in the
    // world. A tween that mixed up the two spaces would miss its row by 100.
    auto world3 = [](const Engine::Transform* t) { return t->Position(); };
    auto local = [](const Engine::Transform* t) { return t->LocalPosition(); };
    auto euler = [](const Engine::Transform* t) { return t->LocalEulerAngles(); };
    auto scale = [](const Engine::Transform* t) { return t->LocalScale(); };
    // All rows start from position and scale (1, 2, 3) and angles (10, 20, 30). TweenPosX, for
    // example, runs from world x 101 to 105, so half way it reads 103 while y and z stay at 2 and
    // 3. The one-axis rows list the untouched axes too, so a stray write to them fails.
    const std::vector<SceneCase> cases = {
        {"TweenPos",
         [](GameObject* g) {
             return OstrelTween::TweenPos(g, {105, 6, 7}, 1);
         },
         world3,
         {103, 4, 5},
         {105, 6, 7}},
        {"TweenPosX",
         [](GameObject* g) { return OstrelTween::TweenPosX(g, 105, 1); },
         world3,
         {103, 2, 3},
         {105, 2, 3}},
        {"TweenPosY",
         [](GameObject* g) { return OstrelTween::TweenPosY(g, 5, 1); },
         world3,
         {101, 3.5f, 3},
         {101, 5, 3}},
        {"TweenPosZ", [](GameObject* g) { return OstrelTween::TweenPosZ(g, 5, 1); }, world3, {101, 2, 4}, {101, 2, 5}},
        {"TweenLocalPos",
         [](GameObject* g) {
             return OstrelTween::TweenLocalPos(g, {5, 6, 7}, 1);
         },
         local,
         {3, 4, 5},
         {5, 6, 7}},
        {"TweenLocalPosX",
         [](GameObject* g) { return OstrelTween::TweenLocalPosX(g, 5, 1); },
         local,
         {3, 2, 3},
         {5, 2, 3}},
        {"TweenLocalPosY",
         [](GameObject* g) { return OstrelTween::TweenLocalPosY(g, 5, 1); },
         local,
         {1, 3.5f, 3},
         {1, 5, 3}},
        {"TweenLocalPosZ",
         [](GameObject* g) { return OstrelTween::TweenLocalPosZ(g, 5, 1); },
         local,
         {1, 2, 4},
         {1, 2, 5}},
        {"TweenLocalRotX",
         [](GameObject* g) { return OstrelTween::TweenLocalRotX(g, 50, 1); },
         euler,
         {30, 20, 30},
         {50, 20, 30}},
        {"TweenLocalRotY",
         [](GameObject* g) { return OstrelTween::TweenLocalRotY(g, 50, 1); },
         euler,
         {10, 35, 30},
         {10, 50, 30}},
        {"TweenLocalRotZ",
         [](GameObject* g) { return OstrelTween::TweenLocalRotZ(g, 50, 1); },
         euler,
         {10, 20, 40},
         {10, 20, 50}},
        {"TweenScale(v)",
         [](GameObject* g) {
             // Naming Vector3 picks the vector overload. The scalar row after it sends all axes to
             // the same 5, so from (1, 2, 3) the midpoints are 3, 3.5 and 4.
             return OstrelTween::TweenScale(g, Vector3{5, 6, 7}, 1);
         },
         scale,
         {3, 4, 5},
         {5, 6, 7}},
        {"TweenScale(s)",
         [](GameObject* g) { return OstrelTween::TweenScale(g, 5.0f, 1); },
         scale,
         {3, 3.5f, 4},
         {5, 5, 5}},
        {"TweenScaleX", [](GameObject* g) { return OstrelTween::TweenScaleX(g, 5, 1); }, scale, {3, 2, 3}, {5, 2, 3}},
        {"TweenScaleY",
         [](GameObject* g) { return OstrelTween::TweenScaleY(g, 5, 1); },
         scale,
         {1, 3.5f, 3},
         {1, 5, 3}},
        {"TweenScaleZ", [](GameObject* g) { return OstrelTween::TweenScaleZ(g, 5, 1); }, scale, {1, 2, 4}, {1, 2, 5}},
    };
    GameObject* parent = world->CreateGameObject("parent");
    parent->GetTransform()->SetLocalPosition({100, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets an object of its own, so it starts from a known pose and not from where
        // the previous tween ended.
        GameObject* target = world->CreateGameObject(c.name, parent->GetTransform());
        Engine::Transform* t = target->GetTransform();
        // The pose is set before the tween is made, since the expected midpoints are worked out
        // from it. The three components differ, so a swapped axis shows up.
        t->SetLocalPosition({1, 2, 3});
        t->SetLocalEulerAngles({10, 20, 30});
        t->SetLocalScale({1, 2, 3});
        auto tween = c.make(target);
        // No easing is set, so half the duration has to give half the distance: tweens are linear
        // by default.
        Step(1, 0.5f);
        ExpectNear(c.read(t), c.half);
        // The completing kill writes the end value itself. The next line reads it with no further
        // step.
        tween->Kill(true);
        ExpectNear(c.read(t), c.end);
    }
}

// From scale 1 to 1.2 in 0.2 seconds: after 0.1 seconds the scale is 1 + 0.5 * 0.2 = 1.1. Starting
// the tween leaves the object untouched until a pass runs.
TEST_F(OstrelTweenTest, ScaleTweenIsLinearAndKillCompletesIt) {
    GameObject* piece = world->CreateGameObject("piece");
    auto tween = OstrelTween::TweenScale(piece, 1.2f, 0.2f);
    EXPECT_EQ(piece->GetTransform()->LocalScale(), Vector3::One());  // nothing until the first pass
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(piece->GetTransform()->LocalScale().x, 1.1f);
    tween->Kill(true);
    EXPECT_EQ(piece->GetTransform()->LocalScale(), (Vector3{1.2f, 1.2f, 1.2f}));
}

// A one-axis position tween has to take the other axes from the object's present position on each
// pass. If it wrote back the position it started from, the x movement made here would be lost.
TEST_F(OstrelTweenTest, OneAxisPositionKeepsOtherMotion) {
    GameObject* box = world->CreateGameObject("box");
    OstrelTween::TweenLocalPosY(box, 10.0f, 1.0f);
    for (int frame = 1; frame <= 4; ++frame) {
        // Other code moves x by 1 before each step. After four frames x is 4, and y is 10 * 0.8 =
        // 8 from the tween.
        box->GetTransform()->SetLocalPosition(box->GetTransform()->LocalPosition() + Vector3{1, 0, 0});
        Step(1, 0.2f);
    }
    ExpectNear(box->GetTransform()->LocalPosition(), {4, 8, 0});
}

// Unlike positions, a one-axis rotation writes all three angles, with the other two as they were
// at its start. Half way the Z tween sets z to 45, then the X tween writes (30, 0, 0) over it.
// Swapping the two registrations would change the result.
TEST_F(OstrelTweenTest, OneAxisRotationsOnOneObjectFight) {
    GameObject* wheel = world->CreateGameObject("wheel");
    OstrelTween::TweenLocalRotZ(wheel, 90.0f, 1.0f);
    OstrelTween::TweenLocalRotX(wheel, 60.0f, 1.0f);  // registered later, so it writes last
    Step(1, 0.5f);
    ExpectNear(wheel->GetTransform()->LocalEulerAngles(), {30, 0, 0});
}

// Covers the four kinds of target that TweenAlpha accepts. From alpha 1 to 0.2, half the time
// gives 0.6 and three quarters gives 0.4.
TEST_F(OstrelTweenTest, AlphaTweensReachTheirTargetsAndKeepCurrentColour) {
    GameObject* ui = world->CreateGameObject("ui", nullptr, true);
    auto* image = ui->AddComponent<Engine::Image>();
    auto* group = ui->AddComponent<Engine::CanvasGroup>();
    GameObject* thing = world->CreateGameObject("thing");
    auto* sprite = thing->AddComponent<Engine::SpriteRenderer>();
    auto* label = thing->AddComponent<Engine::TextLabel>();
    image->SetColor({1, 0, 0, 1});
    sprite->SetColor({1, 0, 0, 1});

    std::vector<std::shared_ptr<Tween>> tweens = {
        OstrelTween::TweenAlpha(image, 0.2f, 1), OstrelTween::TweenAlpha(sprite, 0.2f, 1),
        OstrelTween::TweenAlpha(group, 0.2f, 1), OstrelTween::TweenAlpha(label, 0.2f, 1)};
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.6f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.6f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.6f);
    EXPECT_FLOAT_EQ(label->Alpha(), 0.6f);

    // Other code recolours mid-tween: the alpha tweens keep the new red, green and blue.
    image->SetColor({0, 1, 0, 1});
    sprite->SetColor({0, 0, 1, 1});
    Step(1, 0.25f);
    EXPECT_EQ(image->GetColor().g, 1.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.4f);
    EXPECT_EQ(sprite->GetColor().b, 1.0f);
    for (auto& tween : tweens) tween->Kill(true);
    // Setting alpha to 0 on the actual colour takes it out of the comparison, so red, green and
    // blue are compared alone and alpha is checked separately.
    EXPECT_EQ(image->GetColor().WithAlpha(0), (Engine::Color{0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.2f);
    EXPECT_EQ(sprite->GetColor().WithAlpha(0), (Engine::Color{0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.2f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.2f);
    EXPECT_FLOAT_EQ(label->Alpha(), 0.2f);
}

// Half way the first curve gives 1.3, which unclamped would put x at 13; the property stops at its
// end value of 10. The punch curve peaks at 1 in the middle and returns to 0.
TEST_F(OstrelTweenTest, OvershootingCurveIsClampedAtTheEnds) {
    const Engine::AnimationCurve overshoot{
        {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.3f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    const Engine::AnimationCurve punch{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    GameObject* a = world->CreateGameObject("a");
    GameObject* b = world->CreateGameObject("b");
    auto rising = OstrelTween::TweenLocalPosX(a, 10.0f, 1.0f)->SetEasing(overshoot);
    auto punching = OstrelTween::TweenScale(b, 2.0f, 1.0f)->SetEasing(punch);
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->LocalScale().x, 2.0f);
    // A completing kill applies the curve's value at time 1. That is 1 for the first curve and 0
    // for the punch, so the punched scale goes back to its start.
    rising->Kill(true);
    punching->Kill(true);
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->LocalScale().x, 1.0f);  // a punch ends where it began
}

// From (2, 4) to (10, 20) the midpoint is (6, 12), and the one-axis rows leave the other
// coordinate alone. The 99 passed as z in the first row must have no effect.
TEST_F(OstrelTweenTest, AnchoredPositionTweensMoveOnlyXAndY) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Tween>(Engine::RectTransform*)> make;
        Vector2 half;
        Vector2 end;
    };
    const Case cases[] = {
        {"both",
         [](Engine::RectTransform* r) {
             return OstrelTween::TweenAnchoredPos(r, {10, 20, 99}, 1);
         },
         {6, 12},
         {10, 20}},
        {"x", [](Engine::RectTransform* r) { return OstrelTween::TweenAnchoredPosX(r, 10, 1); }, {6, 4}, {10, 4}},
        {"y", [](Engine::RectTransform* r) { return OstrelTween::TweenAnchoredPosY(r, 20, 1); }, {2, 12}, {2, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rect = world->CreateGameObject(c.name, nullptr, true)->GetRectTransform();
        rect->SetAnchoredPosition({2, 4});
        // Read before the tween starts, so the last check compares z with its untouched value.
        const float z = rect->LocalPosition().z;
        auto tween = c.make(rect);
        Step(1, 0.5f);
        EXPECT_EQ(rect->AnchoredPosition(), c.half);
        tween->Kill(true);
        EXPECT_EQ(rect->AnchoredPosition(), c.end);
        EXPECT_EQ(rect->LocalPosition().z, z);
    }
}

// Starts a tween from its first Update, the way the game's objects do.
class Spawner : public Engine::Component {
public:
    void Update() override {
        // The flag limits this to the first Update. Without it each frame would start another
        // tween on the same property.
        if (!spawned) OstrelTween::TweenLocalPosX(GetGameObject(), 1.0f, 1.0f);
        spawned = true;
    }
    bool spawned = false;
};

// The tween is made during the frame's Update and still advances by that whole frame: 0.25 of the
// way from 0 to 1. If the runner ticked before the spawner, x would still be 0 here.
TEST_F(OstrelTweenTest, RunnerTicksAfterEveryUpdateWithTheFrameTime) {
    OstrelTween::NewTween(5.0f, [](float) {});  // the runner exists before the spawner's frame
    GameObject* box = world->CreateGameObject("box");
    box->AddComponent<Spawner>();
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(box->GetTransform()->LocalPosition().x, 0.25f);
}

}  // namespace
