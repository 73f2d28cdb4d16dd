/*
 * Gives engine tests a world of their own and a component that writes down its lifecycle calls.
 * WorldTest resets the process-wide state and builds the world before each test, Step advances it
 * by hand, and TearDown destroys it. A Recorder put in that world appends to a journal the test
 * owns, which shows the order of calls across several components.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"

namespace TestSupport {

// A fresh world with the process-wide engine state back at its defaults.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the new world is built on default state.
        Engine::ProcessState::FreshProcess();
        world = std::make_unique<Engine::World>();
    }
    void TearDown() override {
        // The world goes while the scene registry is still filled.
        world.reset();
        Engine::SceneManager::ClearRegistry();
    }

    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }

    std::unique_ptr<Engine::World> world;
};

// Records lifecycle calls into a shared journal as "name:Step".
class Recorder : public Engine::Component {
public:
    Recorder(std::vector<std::string>* journal, std::string label) : journal(journal), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus1" : "Focus0"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause1" : "Pause0"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& step) { journal->push_back(label + ":" + step); }

private:
    // Not owned: the journal must outlive the component, since OnDestroy still writes to it.
    std::vector<std::string>* journal;
    std::string label;
};

}  // namespace TestSupport
