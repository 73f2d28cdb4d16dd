/*
 * Sorts the uses newest first, then totals whole frames until one would exceed the budget.
 */
#include "engine/Backends/Sdl/TextureBudget.h"

#include <algorithm>
#include <limits>

namespace Engine {

int64_t TextureBudget::OldestKept(std::vector<Use>& uses, size_t budget, int64_t frame) {
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.LastUsed > b.LastUsed; });
    size_t kept = 0;
    for (size_t i = 0; i < uses.size();) {
        const int64_t used = uses[i].LastUsed;
        size_t sameFrame = 0;
        for (; i < uses.size() && uses[i].LastUsed == used; ++i) sameFrame += uses[i].Bytes;
        if (used >= frame) continue;
        // Budget 100, frames 9, 8 and 7 holding 60, 30 and 20 bytes: frame 7 would make 110, so 8
        // is returned.
        if (kept + sameFrame > budget) return used + 1;
        kept += sameFrame;
    }
    // Everything fits, and no frame number is below this.
    return std::numeric_limits<int64_t>::min();
}

}  // namespace Engine
