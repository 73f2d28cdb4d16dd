/*
 * Checks how a camera maps between pixels and world units, which camera counts as the main one,
 * and where a box collider lies in the world. The tests build objects in the fixture's world and
 * read the results directly, without stepping frames. Screen size and main camera are reached
 * through static calls, so each mapping test sets its screen before it converts points.
 */
#include <gtest/gtest.h>

#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/BoxCollider2D.h"
#include "engine/Render/Camera.h"
#include "tests/support/WorldFixture.h"

using Engine::Camera;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class CameraTest : public TestSupport::WorldTest {
protected:
    // The size is half the visible height in world units. The width is not given here, as it
    // follows from the screen.
    Camera* MakeCamera(const char* name, Vector3 position, float size = 5.0f) {
        Engine::GameObject* go = world->CreateGameObject(name);
        go->GetTransform()->SetPosition(position);
        Camera* camera = go->AddComponent<Camera>();
        camera->SetOrthographicSize(size);
        return camera;
    }
};

// Compares with a tolerance because the mapping divides by the screen size and rounds in float.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldPointsMapBothWays) {
    // 1080 x 1920 at size 5: 10 units high, 5.625 wide, centred on the camera.
    Engine::Application::SetScreen(1080, 1920);
    Camera* camera = MakeCamera("Main Camera", {2.0f, 3.0f, -10.0f});
    struct Case {
        Vector3 Screen;
        Vector3 World;
    };
    // Screen z is the distance in front of the camera: 4 gives -10 + 4 = -6. In the last row pixel
    // 270 is a quarter of the width, so x is 2 + (0.25 - 0.5) * 5.625 = 0.59375, and y is 3 +
    // (0.75 - 0.5) * 10 = 5.5.
    const Case cases[] = {
        {{540.0f, 960.0f, 0.0f}, {2.0f, 3.0f, -10.0f}},
        {{0.0f, 0.0f, 10.0f}, {2.0f - 2.8125f, -2.0f, 0.0f}},
        {{1080.0f, 1920.0f, 10.0f}, {2.0f + 2.8125f, 8.0f, 0.0f}},
        {{1080.0f, 0.0f, 4.0f}, {2.0f + 2.8125f, -2.0f, -6.0f}},
        {{270.0f, 1440.0f, 0.0f}, {2.0f - 1.40625f, 5.5f, -10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.Screen.x << "," << c.Screen.y);
        ExpectNear(camera->ScreenToWorldPoint(c.Screen), c.World);
        ExpectNear(camera->WorldToScreenPoint(c.World), c.Screen);
    }
}

TEST_F(CameraTest, WidthFollowsTheScreenShape) {
    // A taller screen keeps the 10 units of height and loses width.
    Engine::Application::SetScreen(1080, 2400);
    Camera* camera = MakeCamera("Main Camera", {0.0f, 0.0f, -10.0f});
    // 10 units high, 10 * 1080 / 2400 = 4.5 wide.
    ExpectNear(camera->ScreenToWorldPoint({1080.0f, 2400.0f, 0.0f}), {2.25f, 5.0f, -10.0f});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraInCreationOrder) {
    Camera* first = MakeCamera("First", {});
    Camera* second = MakeCamera("Second", {});
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);  // re-enabling does not send it to the back
    // Deactivating the object takes its camera out just as disabling the component does, and with
    // none left Main returns null.
    second->GetGameObject()->SetActive(false);
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainKeepsToTheCurrentWorld) {
    Camera* outer = MakeCamera("Outer", {});
    {
        // A world becomes the current one when it is constructed, so the outer camera is out of
        // sight even while the inner world is empty. Its destruction at the end of the block makes
        // the outer world current again.
        Engine::World inner;
        EXPECT_EQ(Camera::Main(), nullptr);
        Camera* own = inner.CreateGameObject("Inner")->AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), own);
    }
    EXPECT_EQ(Camera::Main(), outer);
}

TEST_F(CameraTest, ColliderBoundsFollowPositionOffsetAndWorldScale) {
    Engine::GameObject* parent = world->CreateGameObject("Board");
    parent->GetTransform()->SetLocalScale({2.0f, -0.5f, 1.0f});
    parent->GetTransform()->SetPosition({1.0f, 1.0f, 0.0f});
    Engine::GameObject* tile = world->CreateGameObject("Tile", parent->GetTransform());
    // 1 + 1 * 2 = 3 and 1 + 2 * -0.5 = 0.
    tile->GetTransform()->SetLocalPosition({1.0f, 2.0f, 0.0f});  // world (3, 0)
    auto* box = tile->AddComponent<Engine::BoxCollider2D>();
    box->SetSize({1.0f, 4.0f});
    box->SetOffset({0.5f, 1.0f});
    // Centre (3 + 0.5 * 2, 0 + 1 * -0.5), size (1 * 2, 4 * 0.5): a negative scale mirrors, never inverts.
    EXPECT_EQ(box->WorldBounds(), Engine::Rect(3.0f, -1.5f, 2.0f, 2.0f));
    // The box spans 3 to 5 in x and -1.5 to 0.5 in y. Were the offset not mirrored, y would span
    // -0.5 to 1.5, and both this check and the next would turn out the other way.
    EXPECT_TRUE(box->ContainsWorldPoint({4.9f, -0.6f}));
    EXPECT_FALSE(box->ContainsWorldPoint({4.9f, 0.6f}));
}

}  // namespace
