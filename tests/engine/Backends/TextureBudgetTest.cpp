/*
 * Runs a table of recorded uses through the budget's cutoff calculation and compares the oldest
 * frame still kept, with no renderer or textures involved.
 */
#include "engine/Backends/Sdl/TextureBudget.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Engine::TextureBudget;

// The cutoff when nothing has to go: no frame number is below it.
constexpr int64_t keepAll = std::numeric_limits<int64_t>::min();

TEST(TextureBudgetTest, TheLeastRecentlyDrawnGoFirstAndTheFramesOwnNever) {
    struct Case {
        const char* Name;
        std::vector<TextureBudget::Use> Uses;
        size_t Budget;
        int64_t Frame;
        int64_t OldestKept;
    };
    // Each use is a frame, then a size. With budget 25, frames 3 and 2 add up to 20 and fit; frame
    // 1 would make 30, so the cutoff is 2.
    const Case cases[] = {
        {"all within the budget", {{3, 10}, {1, 10}, {2, 10}}, 30, 4, keepAll},
        {"the oldest go", {{1, 10}, {3, 10}, {2, 10}}, 25, 4, 2},
        {"all but the newest go", {{1, 10}, {3, 10}, {2, 10}}, 15, 4, 3},
        {"a budget of nothing keeps only the frame's", {{4, 10}, {3, 1}, {4, 10}}, 0, 4, 4},
        {"the frame's own stay and do not count", {{4, 1000}, {3, 10}, {2, 10}}, 20, 4, keepAll},
        {"drawn in one frame, they go together", {{2, 10}, {2, 10}, {3, 10}}, 25, 4, 3},
        {"one too large for the budget goes with all before it", {{3, 100}, {2, 1}, {1, 1}}, 50, 4, 4},
        {"nothing kept", {}, 0, 4, keepAll},
    };
    for (const Case& c : cases) {
        std::vector<TextureBudget::Use> uses = c.Uses;
        EXPECT_EQ(TextureBudget::OldestKept(uses, c.Budget, c.Frame), c.OldestKept) << c.Name;
    }
}

}  // namespace
