/*
 * Drives component routines through a world that is stepped frame by frame, and checks in which
 * frame each part of a routine ran. A routine appends to the log of its Stepper, with the frame
 * count where timing matters; the test starts it, calls Step and compares the log. The expected
 * frame numbers rely on SetUp giving a count that begins at zero. The log sits in the component,
 * so it can be read only while that component exists.
 */
#include <gtest/gtest.h>

#include "engine/Core/AsyncOperation.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

class Stepper : public Engine::Component {
public:
    std::vector<std::string> log;
    Engine::Routine Waits(float seconds) {
        log.push_back("begin");
        co_await Engine::WaitForSeconds{seconds};
        log.push_back("after " + std::to_string(Engine::Time::FrameCount()));
        co_await Engine::NextFrame{};
        log.push_back("next " + std::to_string(Engine::Time::FrameCount()));
    }
    // Deactivating the owner does not unwind a routine that is already running: the code up to the
    // next co_await still executes, and the routine is dropped there.
    Engine::Routine DeactivatesItself() {
        co_await Engine::NextFrame{};
        GetGameObject()->SetActive(false);
        log.push_back("still running until the wait");
        co_await Engine::NextFrame{};
        log.push_back("never");
    }
    // The pointer is taken by value, so the coroutine frame holds its own reference for as long as
    // the routine lives.
    Engine::Routine AwaitsOperation(std::shared_ptr<Engine::AsyncOperation> op) {
        co_await Engine::WaitForOperation{op};  // a temporary awaiter, the risky form
        log.push_back("done " + std::to_string(Engine::Time::FrameCount()));
    }
    Engine::Routine Throws() {
        co_await Engine::NextFrame{};
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public TestSupport::WorldTest {
protected:
    Stepper* stepper = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        stepper = world->CreateGameObject("s")->AddComponent<Stepper>();
    }
};

TEST_F(RoutineTest, WaitsOfGameTimeAndOfOneFrame) {
    stepper->StartRoutine(stepper->Waits(0.1f));
    EXPECT_EQ(stepper->log, (std::vector<std::string>{"begin"})) << "runs at once to its first wait";
    // Five frames make 5/60 s, about 0.083 s, still short of the 0.1 s asked for.
    Step(5);
    EXPECT_EQ(stepper->log.size(), 1u);
    Step(1);  // six frames of 1/60 s reach 0.1 s of game time
    ASSERT_EQ(stepper->log.size(), 2u);
    EXPECT_EQ(stepper->log[1], "after 6");
    Step(1);
    ASSERT_EQ(stepper->log.size(), 3u);
    EXPECT_EQ(stepper->log[2], "next 7");
}

TEST_F(RoutineTest, ZeroWaitStillResumesInALaterFrame) {
    stepper->StartRoutine(stepper->Waits(0.0f));
    Step();
    ASSERT_EQ(stepper->log.size(), 2u);
    EXPECT_EQ(stepper->log[1], "after 1");
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    stepper->StartRoutine(stepper->Waits(0.05f));
    stepper->GetGameObject()->SetActive(false);
    stepper->GetGameObject()->SetActive(true);
    // Ten frames are about 0.167 s, well past the 0.05 s wait, so a routine that came back with
    // the reactivation would have logged by now.
    Step(10);
    EXPECT_EQ(stepper->log, (std::vector<std::string>{"begin"}));

    auto* other = world->CreateGameObject("o")->AddComponent<Stepper>();
    other->StartRoutine(other->Waits(0.05f));
    Engine::GameObject::Destroy(other->GetGameObject());
    Step(10);  // no crash, nothing resumed on freed memory
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    stepper->StartRoutine(stepper->DeactivatesItself());
    // Frame 1 resumes the routine, which deactivates its object and waits again; the other two
    // frames would log "never" if it were still scheduled.
    Step(3);
    EXPECT_EQ(stepper->log, (std::vector<std::string>{"still running until the wait"}));
}

TEST_F(RoutineTest, StopRoutineAndInactiveOwner) {
    Engine::RoutineId id = stepper->StartRoutine(stepper->Waits(0.05f));
    stepper->StopRoutine(id);
    Step(10);
    EXPECT_EQ(stepper->log.size(), 1u);

    Engine::LogCapture log;
    stepper->GetGameObject()->SetActive(false);
    // A refused start gives a false id and logs one error.
    EXPECT_FALSE(stepper->StartRoutine(stepper->Waits(0.0f)));
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
}

TEST_F(RoutineTest, WaitsForAnOperationAndKeepsItAlive) {
    auto op = std::make_shared<Engine::AsyncOperation>();
    stepper->StartRoutine(stepper->AwaitsOperation(op));
    Step(3);
    EXPECT_TRUE(stepper->log.empty());
    op->Complete();
    std::weak_ptr<Engine::AsyncOperation> watch = op;
    // Drops the test's own reference, so that the watch tells whether the routine still has one.
    op.reset();
    EXPECT_FALSE(watch.expired()) << "the waiting routine holds the operation";
    Step();
    // Three frames passed before completion, so the resume falls in frame 4.
    EXPECT_EQ(stepper->log, (std::vector<std::string>{"done 4"}));
    EXPECT_TRUE(watch.expired()) << "and lets it go once resumed";
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    Engine::LogCapture log;
    stepper->StartRoutine(stepper->Throws());
    Step(2);
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "boom"));
}

}  // namespace
