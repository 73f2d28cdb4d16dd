/*
 * Checks the transform hierarchy (world positions, reparenting, sibling order, reported angles),
 * the revision counters that a reparenting moves, and the seeded random generator. Transform tests
 * build a few objects in the fixture's world, change local values or parents, and compare the
 * derived results. Positions, scales and angles are compared with a tolerance, because rotations
 * go through floating-point arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneRevision.h"
#include "tests/support/WorldFixture.h"

using Engine::Vector3;

namespace {

// Compares by component, so that a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public TestSupport::WorldTest {};

TEST_F(TransformTest, WorldPositionThroughScaleAndRotation) {
    auto* parent = world->CreateGameObject("p")->GetTransform();
    auto* child = world->CreateGameObject("c", parent)->GetTransform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    parent->SetLocalEulerAngles({0, 0, 90});
    child->SetLocalPosition({1, 0, 0});
    // Scale takes (1, 0, 0) to (2, 0, 0), the quarter turn about z takes that to (0, 2, 0), and
    // the parent's position adds 10 on x.
    ExpectNear(child->Position(), {10, 2, 0});
    ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 1});
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPosition) {
    auto* a = world->CreateGameObject("a")->GetTransform();
    auto* b = world->CreateGameObject("b")->GetTransform();
    auto* item = world->CreateGameObject("item")->GetTransform();
    a->SetLocalPosition({5, 5, 0});
    item->SetLocalPosition({1, 2, 0});

    // With true the world position is kept and the local one worked out anew: (1, 2, 0) minus (5,
    // 5, 0) gives (-4, -3, 0).
    item->SetParent(a, true);
    ExpectNear(item->Position(), {1, 2, 0});
    ExpectNear(item->LocalPosition(), {-4, -3, 0});

    // With false the local position is kept, so the item moves in the world.
    item->SetParent(b, false);
    ExpectNear(item->LocalPosition(), {-4, -3, 0});
    EXPECT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(a->ChildCount(), 0);

    item->SetParent(nullptr, true);
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_NE(item->GetGameObject()->GetScene(), nullptr);
}

TEST_F(TransformTest, AReparentingCountsForTheSidesItLeavesAndJoins) {
    using Engine::SceneRevision;
    // FromUI and ToUI choose the side of the old and new parent; the last two fields say which
    // counter must change.
    struct Case {
        const char* Name;
        bool FromUI, ToUI;
        bool UIMoves, WorldMoves;
    };
    const Case cases[] = {
        {"world to world (a pooled floating text)", false, false, false, true},
        {"world into the UI", false, true, true, true},
        {"UI out to the world", true, false, true, true},
        {"UI to UI", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* from = world->CreateGameObject("from", nullptr, c.FromUI);
        auto* to = world->CreateGameObject("to", nullptr, c.ToUI);
        auto* item = world->CreateGameObject("item", from->GetTransform());
        // Read after the three objects exist, so that a difference below comes from the
        // reparenting and not from creating them.
        const uint64_t ui = SceneRevision::UI(), worldCount = SceneRevision::World();
        item->GetTransform()->SetParent(to->GetTransform(), false);
        EXPECT_EQ(SceneRevision::UI() != ui, c.UIMoves);
        EXPECT_EQ(SceneRevision::World() != worldCount, c.WorldMoves);
    }
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
    auto* a = world->CreateGameObject("a")->GetTransform();
    auto* b = world->CreateGameObject("b", a)->GetTransform();
    // Accepting this would make a loop of parents. The call must leave both links as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST_F(TransformTest, EulerAnglesAreReportedIn0To360) {
    auto* t = world->CreateGameObject("r")->GetTransform();
    t->SetLocalEulerAngles({-90, 360, 725});
    // Whole turns are taken out: -90 becomes 270, 360 becomes 0, and 725 - 720 leaves 5.
    ExpectNear(t->LocalEulerAngles(), {270, 0, 5});
}

TEST_F(TransformTest, SiblingOrder) {
    auto* p = world->CreateGameObject("p")->GetTransform();
    auto* first = world->CreateGameObject("1", p)->GetTransform();
    auto* second = world->CreateGameObject("2", p)->GetTransform();
    first->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), second);
    EXPECT_EQ(first->SiblingIndex(), 1);
    // An index past the last child gives null.
    EXPECT_EQ(p->GetChild(5), nullptr);
}

TEST(RandomTest, SeededRangesStayInBounds) {
    Engine::Random::InitState(42);
    std::vector<float> first;
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Engine::Random::Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5) << "the upper bound is excluded";
        float f = Engine::Random::Range(-1.5f, 1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
        // With 2000 draws from five values a missing zero would mean that the lower bound is left
        // out.
        sawLow |= v == 0;
        if (i < 10) first.push_back(f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives its bound back.
    EXPECT_EQ(Engine::Random::Range(3, 3), 3);
    Engine::Random::InitState(42);
    for (float f : first) {
        // The integer draw is repeated though its result is unused: both kinds of draw advance the
        // same generator, so leaving it out would shift the floats that follow.
        Engine::Random::Range(0, 5);
        EXPECT_EQ(Engine::Random::Range(-1.5f, 1.5f), f);
    }
}

}  // namespace
