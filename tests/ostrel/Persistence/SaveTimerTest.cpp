/*
 * A table of timed steps is played against SaveTimer to pin down when a save is due. Time is
 * passed in as plain numbers, so nothing waits on a clock. Two limits work together: a fixed
 * interval since the last save, and an optional shorter delay that starts at the first unsaved
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/Persistence/SaveTimer.h"

namespace {

using Ostrel::Utils::SaveTimer;

// Each step: at a time, a change, a save from elsewhere, or a look at whether a save is due (and the answer).
struct Step {
    enum Kind { Change, SavedElsewhere, Due } kind;
    float at;
    // Read only for Due steps, as the expected answer.
    bool due = false;
};

TEST(SaveTimerTest, SavesAtTheIntervalAndTheChangeDelayAfterTheFirstUnsavedChange) {
    const struct {
        const char* name;
        // Negative turns the delay off, so changes wait for the interval; zero makes a change due
        // at once.
        float changeDelay;
        std::vector<Step> steps;
    } cases[] = {
        {"the interval alone",
         -1.0f,
         {{Step::Due, 29.0f, false}, {Step::Due, 30.5f, true}, {Step::Due, 31.0f, false}, {Step::Due, 60.6f, true}}},
        {"changes wait for the interval without a delay",
         -1.0f,
         {{Step::Change, 1.0f}, {Step::Due, 5.0f, false}, {Step::Due, 30.5f, true}}},
        {"a change is saved after the delay",
         0.5f,
         {{Step::Change, 1.0f}, {Step::Due, 1.4f, false}, {Step::Due, 1.5f, true}, {Step::Due, 1.6f, false}}},
        {"later changes do not push the save back",
         0.5f,
         {{Step::Change, 1.0f},
          {Step::Change, 1.3f},
          {Step::Change, 1.45f},
          {Step::Due, 1.5f, true},
          {Step::Due, 1.9f, false}}},
        {"a change after a save starts a new delay",
         0.5f,
         {{Step::Change, 1.0f},
          {Step::Due, 1.5f, true},
          {Step::Change, 1.75f},
          {Step::Due, 2.0f, false},
          {Step::Due, 2.25f, true}}},
        {"a save from elsewhere took the change along",
         0.5f,
         {{Step::Change, 1.0f}, {Step::SavedElsewhere, 1.2f}, {Step::Due, 1.6f, false}, {Step::Due, 25.0f, false}}},
        {"the interval counts from the last change save",
         0.5f,
         {{Step::Change, 20.0f},
          {Step::Due, 20.5f, true},
          {Step::Due, 30.5f, false},
          {Step::Due, 50.4f, false},
          {Step::Due, 50.6f, true}}},
        {"no delay at all saves at the next look", 0.0f, {{Step::Change, 3.0f}, {Step::Due, 3.0f, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timer per case counts its 30 seconds from time zero.
        SaveTimer timer(30.0f);
        timer.SetChangeDelay(c.changeDelay);
        for (const Step& step : c.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at));
            switch (step.kind) {
                case Step::Change:
                    timer.Changed(step.at);
                    break;
                case Step::SavedElsewhere:
                    // Takes no time: it drops the pending change, and step.at serves only the
                    // trace.
                    timer.Saved();
                    break;
                case Step::Due:
                    // An answer of true also counts as the save: after 20.5 the interval next ends
                    // at 50.5, so 50.4 is too early and 50.6 is due.
                    EXPECT_EQ(timer.Due(step.at), step.due);
                    break;
            }
        }
    }
}

}  // namespace
