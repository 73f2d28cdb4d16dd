/*
 * Checks which objects of a world SceneWalk::Gather picks for drawing and in what order. Each test
 * builds a small scene with the fixture's helpers, then Drawn runs Gather and writes the result as
 * one string, so that a single comparison covers choice, order and the split between world and
 * canvases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backends/Sdl/SceneWalk.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "tests/support/WorldFixture.h"

namespace {

using Engine::GameObject;
using Engine::SceneWalk;

class SceneWalkTest : public TestSupport::WorldTest {
protected:
    // Without a parent the object is a root of the hierarchy, where creation order decides between
    // equal sorting orders.
    GameObject* Sprite(const char* name, int order, GameObject* parent = nullptr) {
        GameObject* go = world->CreateGameObject(name, parent ? parent->GetTransform() : nullptr);
        go->AddComponent<Engine::SpriteRenderer>()->SetSortingOrder(order);
        return go;
    }
    GameObject* Canvas(const char* name, int order) {
        GameObject* go = world->CreateGameObject(name, nullptr, true);
        go->AddComponent<Engine::Canvas>()->SetSortingOrder(order);
        return go;
    }
    // The names of what is drawn, in order: the world's drawables, then "|", then the canvases.
    std::string Drawn() {
        SceneWalk::Gather(*world, gathered);
        std::string names;
        for (const SceneWalk::WorldItem& item : gathered.Items)
            names += item.Drawable->GetGameObject()->Name() + (item.Label ? "(label) " : " ");
        names += "|";
        // The space goes before each canvas name but after each world name, so a scene without
        // canvases ends in a bare "|".
        for (Engine::Canvas* canvas : gathered.Canvases) names += " " + canvas->GetGameObject()->Name();
        return names;
    }
    SceneWalk::Gathered gathered;
};

TEST_F(SceneWalkTest, TheWorldDrawsBySortingOrderThenHierarchyAndTheCanvasesAfterIt) {
    GameObject* front = Sprite("front", 1);
    Sprite("child", 0, front);
    Sprite("later", 0);
    GameObject* label = world->CreateGameObject("title");
    label->AddComponent<Engine::TextLabel>()->SetSortingOrder(-1);
    Canvas("popup", 5);
    Canvas("hud", 0);
    // child has its own order 0 and so comes before its parent, front, with order 1; it precedes
    // later because front was created first.
    EXPECT_EQ(Drawn(), "title(label) child later front | hud popup");
}

TEST_F(SceneWalkTest, ManyDrawingsOfOneSortingOrderKeepTheirHierarchyOrder) {
    // More than a sort's small-list pass, which would keep the order by itself.
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "s" + std::to_string(i);
        Sprite(name.c_str(), i % 2);
        if (i % 2 == 0) expected += name + " ";
    }
    // Even numbers have order 0 and odd ones order 1, so s0, s2 and on to s38 come before s1, s3
    // and on to s39.
    for (int i = 1; i < 40; i += 2) expected += "s" + std::to_string(i) + " ";
    EXPECT_EQ(Drawn(), expected + "|");
}

TEST_F(SceneWalkTest, WhatIsHiddenOrOutsideACanvasIsNotWalked) {
    Sprite("shown", 0);
    Sprite("inactive", 0)->SetActive(false);
    GameObject* parent = Sprite("inactive parent", 0);
    Sprite("under it", 0, parent);
    // The child's own flag is left alone; it is hidden through its parent.
    parent->SetActive(false);
    Sprite("disabled", 0)->GetComponent<Engine::SpriteRenderer>()->SetEnabled(false);
    // A UI element draws only with a canvas above it.
    world->CreateGameObject("loose element", nullptr, true)->AddComponent<Engine::SpriteRenderer>();
    Canvas("off", 0)->GetComponent<Engine::Canvas>()->SetEnabled(false);
    Canvas("on", 0);
    EXPECT_EQ(Drawn(), "shown | on");
}

}  // namespace
