/*
 * Checks what transforms derive from their stored local values: world position, scale and matrix,
 * and for rectangles the resolved size. Simple cases compare with numbers worked out by hand. The
 * large table test builds a chain of four transforms, reads it, makes one change, and compares
 * each link with WorkedOut, which recomputes the placement from stored values only. Other tests
 * cover reparenting, sibling order and the two scene revision counters, and the last one covers
 * the seeded random ranges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/RectTransform.h"
#include "engine/Core/SceneRevision.h"
#include "tests/support/WorldFixture.h"

using Engine::Vector3;

namespace {

// Compares axis by axis with a tolerance, for results that went through rotation and so carry
// rounding error.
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
    // From the inside out: (1,0,0) scaled by 2 is (2,0,0), turned by 90 degrees about z it is
    // (0,2,0), and moved by the parent's position it is (10,2,0).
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

    // With true the world position stays and the local one is recalculated: (1,2) minus the
    // parent's (5,5) gives (-4,-3).
    item->SetParent(a, true);
    ExpectNear(item->Position(), {1, 2, 0});
    ExpectNear(item->LocalPosition(), {-4, -3, 0});

    // With false the local position stays, and the item moves in the world to wherever the new
    // parent puts it.
    item->SetParent(b, false);
    ExpectNear(item->LocalPosition(), {-4, -3, 0});
    EXPECT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(a->ChildCount(), 0);

    item->SetParent(nullptr, true);
    EXPECT_EQ(item->Parent(), nullptr);
    // An item without a parent is a root of a scene, not an object outside all scenes.
    EXPECT_NE(item->GetGameObject()->GetScene(), nullptr);
}

TEST_F(TransformTest, AReparentingCountsForTheSidesItLeavesAndJoins) {
    using Engine::SceneRevision;
    struct Case {
        const char* Name;
        // Whether the old and the new parent are made as UI objects. The next two flags say which
        // revision counter must change.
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
        // Read after the three objects exist, so that only the reparenting can account for a
        // difference.
        const uint64_t ui = SceneRevision::UI(), worldCount = SceneRevision::World();
        item->GetTransform()->SetParent(to->GetTransform(), false);
        // Asks only whether the counter changed, not by how much.
        EXPECT_EQ(SceneRevision::UI() != ui, c.UIMoves);
        EXPECT_EQ(SceneRevision::World() != worldCount, c.WorldMoves);
    }
}

// A placement worked out from the stored values alone, the way a walk up from the transform makes it: the
// rectangles' sizes carried down from the root, the product formed from the transform upward.
struct Placement {
    Engine::Transform::Matrix Matrix;
    Vector3 Position, Scale;
    // For a transform without a rectangle this is left at the size of the nearest rectangle above
    // it, or zero. The test compares it only for rectangles.
    Engine::Vector2 Size;
};
// Gathers the line of ancestors, goes down it to resolve positions and sizes, then multiplies the
// local matrices.
Placement WorkedOut(const Engine::Transform* t) {
    using Engine::Transform;
    std::vector<const Transform*> line;
    // Inserting at the front puts the root first, which the next loop needs because a rectangle
    // depends on its parent's size.
    for (const Transform* p = t; p; p = p->Parent()) line.insert(line.begin(), p);
    std::vector<Transform::Matrix> locals;
    std::vector<Vector3> positions;
    const Engine::RectTransform* parentRect = nullptr;
    Engine::Vector2 size{};
    for (const Transform* p : line) {
        const Engine::RectTransform* rect = p->GetGameObject()->GetRectTransform();
        // At this point size is still the parent's. It must not be overwritten with this
        // rectangle's own size until the position has been taken.
        positions.push_back(rect ? rect->LocalPositionWithin(parentRect, size) : p->LocalPosition());
        locals.push_back(p->LocalMatrixAt(positions.back()));
        if (rect) size = rect->ResolvedSizeWithin(parentRect, size);
        parentRect = rect;
    }
    // For last = 2 this forms L0 * (L1 * L2). Floating-point products depend on the grouping, and
    // the test compares the matrices bit by bit, so the order of multiplication matters. The
    // condition tests i before lowering it, so the unsigned index stops at 0 and a root simply
    // gets its own matrix.
    const auto upward = [&](size_t last) {
        Transform::Matrix m = locals[last];
        for (size_t i = last; i-- > 0;) m = Transform::Compose(locals[i], m);
        return m;
    };
    Placement r{upward(line.size() - 1), positions.back(), t->LocalScale(), size};
    // The world position is the parent's matrix applied to the local position. A root keeps its
    // local one, and the size check also keeps size() - 2 from wrapping around.
    if (line.size() > 1) r.Position = upward(line.size() - 2).MultiplyPoint(positions.back());
    for (const Transform* p = t->Parent(); p; p = p->Parent()) r.Scale = Vector3::Scale(r.Scale, p->LocalScale());
    return r;
}

// Every change above a kept placement makes it work out anew: on a chain (a canvas root, a panel, an element and a
// plain child; or four plain objects) read before the change, each placement reads afterwards exactly what the
// stored values give.
TEST_F(TransformTest, AKeptPlacementFollowsEveryChangeAboveIt) {
    using Engine::RectTransform;
    using Engine::Transform;
    struct Chain {
        Transform* Line[4];  // root, middle, leaf and a plain child of the leaf
        // A second root, moved and scaled, so that going under it alters the placement.
        Transform* Elsewhere;
    };
    struct Case {
        const char* Name;
        bool UI;
        std::function<void(const Chain&)> Change;
    };
    // Valid only for transforms made with the UI flag, so the cases that use it have UI set to
    // true.
    const auto rect = [](Transform* t) { return static_cast<RectTransform*>(t); };
    const Case cases[] = {
        {"the root moves", false,
         [](const Chain& c) {
             c.Line[0]->SetLocalPosition({3.0f, -2.0f, 1.0f});
         }},
        {"the root grows", false,
         [](const Chain& c) {
             c.Line[0]->SetLocalScale({2.0f, 0.5f, 1.0f});
         }},
        {"the middle turns", false,
         [](const Chain& c) {
             c.Line[1]->SetLocalEulerAngles({0.0f, 0.0f, 33.0f});
         }},
        {"the middle turns out of the plane", false,
         [](const Chain& c) {
             c.Line[1]->SetLocalEulerAngles({20.0f, 10.0f, 0.0f});
         }},
        {"the leaf moves in the world", false,
         [](const Chain& c) {
             // Sets the world position, so the local one has to be derived through the two
             // ancestors.
             c.Line[2]->SetPosition({7.0f, 1.0f, 0.0f});
         }},
        {"the middle goes elsewhere", false, [](const Chain& c) { c.Line[1]->SetParent(c.Elsewhere, false); }},
        {"the leaf goes elsewhere and keeps its place", false,
         [](const Chain& c) { c.Line[2]->SetParent(c.Elsewhere, true); }},
        {"the canvas is resized", true,
         [rect](const Chain& c) {
             // Changes only the root's size. The links below must follow because rectangles
             // resolve against their parent's size.
             rect(c.Line[0])->SetCanvasRoot({800.0f, 1600.0f});
         }},
        {"the panel is resized", true,
         [rect](const Chain& c) {
             rect(c.Line[1])->SetSizeDelta({-100.0f, 40.0f});
         }},
        {"the panel's pivot moves", true,
         [rect](const Chain& c) {
             rect(c.Line[1])->SetPivot({0.0f, 1.0f});
         }},
        {"the panel's anchors move", true,
         [rect](const Chain& c) {
             rect(c.Line[1])->SetAnchors({0.1f, 0.2f}, {0.6f, 0.9f});
         }},
        {"the panel's offsets move", true,
         [rect](const Chain& c) {
             rect(c.Line[1])->SetOffsetMin({15.0f, 25.0f});
         }},
        {"the element moves", true,
         [rect](const Chain& c) {
             rect(c.Line[2])->SetAnchoredPosition({-30.0f, 12.0f});
         }},
        {"the element is placed anew", true,
         [rect](const Chain& c) {
             rect(c.Line[2])->Place({1.0f, 0.0f}, {50.0f, 60.0f}, {5.0f, 5.0f}, {0.0f, 0.0f});
         }},
        {"the element is stretched", true,
         [rect](const Chain& c) {
             rect(c.Line[2])->Stretch({10.0f, 10.0f});
         }},
        {"the element's local position is set", true,
         [](const Chain& c) {
             c.Line[2]->SetLocalPosition({4.0f, 9.0f, 2.0f});
         }},
    };
    const auto build = [this, rect](bool ui) {
        const auto make = [this, ui](const char* name, Transform* parent) {
            return world->CreateGameObject(name, parent, ui)->GetTransform();
        };
        Chain c;
        c.Line[0] = make("root", nullptr);
        c.Line[1] = make("middle", c.Line[0]);
        c.Line[2] = make("leaf", c.Line[1]);
        // Made without the UI flag even in the UI chain, which covers a plain transform below a
        // rectangle.
        c.Line[3] = world->CreateGameObject("child", c.Line[2])->GetTransform();
        c.Elsewhere = make("elsewhere", nullptr);
        if (ui) {
            rect(c.Line[0])->SetCanvasRoot({1080.0f, 1920.0f});
            // The anchors span the root's full width and lower half, so the panel's size depends
            // on the canvas.
            rect(c.Line[1])->SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
            rect(c.Line[2])->SetPivot({0.25f, 0.75f});
        }
        c.Elsewhere->SetLocalPosition({-5.0f, 4.0f, 0.0f});
        c.Elsewhere->SetLocalScale({1.5f, 1.5f, 1.0f});
        // From here each link gets a scale, shift or turn of its own, so leaving one out of the
        // product would show in the result.
        c.Line[0]->SetLocalScale({1.25f, 1.25f, 1.0f});
        c.Line[1]->SetLocalPosition({1.0f, 2.0f, 0.0f});
        c.Line[2]->SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
        c.Line[3]->SetLocalPosition({0.3f, 0.7f, 0.0f});
        return c;
    };
    const auto expectKeptAsWorkedOut = [](const Chain& chain) {
        for (const Transform* t : chain.Line) {
            SCOPED_TRACE(t->GetGameObject()->Name());
            const Placement want = WorkedOut(t);
            const Transform::Matrix m = t->LocalToWorldMatrix();
            // Bitwise and without tolerance: even 0 and -0 would count as different.
            EXPECT_EQ(std::memcmp(&m, &want.Matrix, sizeof m), 0);
            EXPECT_EQ(t->Position(), want.Position);
            EXPECT_EQ(t->LossyScale(), want.Scale);
            if (const RectTransform* r = t->GetGameObject()->GetRectTransform()) {
                EXPECT_EQ(r->ResolvedSize(), want.Size);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Chain chain = build(c.UI);
        // This read gives the transforms something to keep. Without it the second check could pass
        // on values worked out for the first time.
        expectKeptAsWorkedOut(chain);
        c.Change(chain);
        expectKeptAsWorkedOut(chain);
    }
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
    auto* a = world->CreateGameObject("a")->GetTransform();
    auto* b = world->CreateGameObject("b", a)->GetTransform();
    // The call is refused and both links stay as they were. A loop of parents would leave walks up
    // to the root, like the one in WorkedOut, without an end.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST_F(TransformTest, EulerAnglesAreReportedIn0To360) {
    auto* t = world->CreateGameObject("r")->GetTransform();
    t->SetLocalEulerAngles({-90, 360, 725});
    // Whole turns are added or taken away: -90 becomes 270, 360 becomes 0, and 725 less two turns
    // is 5.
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
        // The float range may return its upper bound, unlike the integer range above.
        ASSERT_LE(f, 1.5f);
        // Shows that the lower bound is really drawn and not merely allowed.
        sawLow |= v == 0;
        if (i < 10) first.push_back(f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range returns its bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(Engine::Random::Range(3, 3), 3);
    Engine::Random::InitState(42);
    for (float f : first) {
        // The result is dropped, but the draw is needed: the replay must make the same calls in
        // the same order to meet the same floats again.
        Engine::Random::Range(0, 5);
        EXPECT_EQ(Engine::Random::Range(-1.5f, 1.5f), f);
    }
}

}  // namespace
