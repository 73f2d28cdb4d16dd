/*
 * Drives TakeInput() through all four combinations of two file-level flags that the registered
 * functions return.
 */
#include <gtest/gtest.h>

#include "engine/UI/InputOverlays.h"

namespace {

bool first = false;
bool second = false;
int firstAsked = 0;

bool First() {
    ++firstAsked;
    return first;
}
bool Second() {
    return second;
}

// Any overlay that says it is up takes the input; one added twice is asked once.
TEST(InputOverlaysTest, AnyOverlayUpTakesTheInputAndEachIsAskedOnce) {
    Engine::InputOverlays::Add(&First);
    Engine::InputOverlays::Add(&First);
    Engine::InputOverlays::Add(&Second);
    Engine::InputOverlays::Add(nullptr);
    const struct {
        bool first, second, takes;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        first = c.first;
        second = c.second;
        firstAsked = 0;
        EXPECT_EQ(Engine::InputOverlays::TakeInput(), c.takes) << c.first << " " << c.second;
        // At most one, not exactly one, since a true answer from Second may end the search first;
        // a doubled First would count 2 when both are false.
        EXPECT_LE(firstAsked, 1);
    }
    // The functions are still registered here, so a flag left true could take input in later
    // tests.
    first = second = false;
}

}  // namespace
