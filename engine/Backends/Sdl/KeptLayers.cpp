#include "engine/Backends/Sdl/KeptLayers.h"

#include <algorithm>

namespace Engine {

using namespace PixelRects;

void KeptLayers::Follow(const DamageFinder& found, bool compared, uint32_t n) {
    const std::vector<uint32_t>& previousMatch = found.PreviousMatch();
    if (compared && valid)
        for (uint32_t j = std::min<uint32_t>(count, static_cast<uint32_t>(previousMatch.size())); j-- > 0;)
            if (previousMatch[j] != NoCommand) {
                split = previousMatch[j] + 1;
                break;
            }
    split = std::min(split, n);
}

void KeptLayers::Choose(const DrawRecording& current, const DrawRecording& previous, const DamageFinder& found,
                        const SDL_Rect& screen) {
    // The gain of each split, in weighted pixels, from this frame's changes. In each changed rectangle of the
    // screen, a split above the rectangle's opaque cover draws the layers under the split from a copy of the base
    // instead; each change below the split redraws its own bounds into the base, from its cover up to the split.
    // Changes that overlap (a turning picture and what moves over it) share the one rectangle they lie in.
    const auto n = static_cast<uint32_t>(current.Commands.size());
    const std::vector<uint32_t>& currentMatch = found.CurrentMatch();
    const std::vector<uint32_t>& previousMatch = found.PreviousMatch();
    gain.assign(n + 1, 0.0);
    const auto weight = [](const DrawCommand& c) {
        if (c.Kind == DrawCommand::Kind::Fill) return c.Blend == SDL_BLENDMODE_NONE ? 0.3 : 1.0;
        double w = c.Exact ? 1.0 : (c.Kind == DrawCommand::Kind::Geometry ? 4.0 : 2.0);  // scaled or turned: slower
        if (c.Colour.r != 255 || c.Colour.g != 255 || c.Colour.b != 255 || c.Colour.a != 255)
            w *= 2.0;  // modulated: slower again
        return w;
    };
    constexpr double copyWeight = 0.4;
    // The work of drawing command k within r.
    const auto work = [&](uint32_t k, const SDL_Rect& r) {
        SDL_Rect o{};
        return SDL_IntersectRect(&current.Commands[k].Bounds, &r, &o)
                   ? static_cast<double>(Area(o)) * weight(current.Commands[k])
                   : 0.0;
    };
    // The last opaque drawing below `at` that covers r whole (0 for none).
    const auto coverOf = [&](const SDL_Rect& r, uint32_t at) {
        for (uint32_t i = std::min(at, n); i-- > 0;) {
            const SDL_Rect& o = current.Commands[i].Opaque;
            if (o.w > 0 && Contains(o, r)) return i;
        }
        return 0u;
    };
    // A change at drawing position `at` over `bounds`, redrawn into the base by every split in (at, end]: end is
    // the top for a visible change, and for one hidden on the screen the first unchanged opaque drawing above it
    // that covers it (a split past that hides it in the base too).
    const auto baseCost = [&](const SDL_Rect& bounds, uint32_t at, uint32_t end) {
        SDL_Rect r{};
        if (!SDL_IntersectRect(&bounds, &screen, &r)) return;
        double under = 0.0;
        for (uint32_t k = coverOf(r, at); k < std::min(end, n); ++k) {
            under += work(k, r);
            if (k >= at) gain[k + 1] -= under;
        }
    };
    // A drawing that moved or changed is two changes over much the same pixels, which the base redraws once:
    // visible changes that overlap over half the larger are counted as one, over both, from the lower.
    bool changed = false;
    visibleChanges.clear();
    const auto visible = [&](const SDL_Rect& bounds, uint32_t at) {
        for (VisibleChange& v : visibleChanges) {
            SDL_Rect both{};
            if (!SDL_IntersectRect(&v.Bounds, &bounds, &both) ||
                Area(both) * 2 < std::max(Area(v.Bounds), Area(bounds)))
                continue;
            SDL_UnionRect(&v.Bounds, &bounds, &v.Bounds);
            v.At = std::min(v.At, at);
            return;
        }
        visibleChanges.push_back({bounds, at});
    };
    for (uint32_t i = 0; i < n; ++i)
        if (currentMatch[i] == NoCommand) {
            const uint32_t hider =
                DamageFinder::HiddenBy(found.OpaqueMatched(), i, current.Commands[i].Bounds, current);
            if (hider == NoCommand)
                visible(current.Commands[i].Bounds, i);
            else
                baseCost(current.Commands[i].Bounds, i, hider);
            changed = true;
        }
    // A drawing gone from the last frame stood where its matched predecessor now stands, plus one.
    uint32_t at = 0;
    for (uint32_t j = 0; j < previous.Commands.size(); ++j) {
        if (previousMatch[j] != NoCommand) {
            at = previousMatch[j] + 1;
        } else {
            const uint32_t hider =
                DamageFinder::HiddenBy(found.OpaquePrevious(), j, previous.Commands[j].Bounds, previous);
            if (hider == NoCommand)
                visible(previous.Commands[j].Bounds, std::min(at, n));
            else
                baseCost(previous.Commands[j].Bounds, at, previousMatch[hider]);
            changed = true;
        }
    }
    for (const VisibleChange& v : visibleChanges) baseCost(v.Bounds, v.At, n);
    if (!changed) return;
    for (const SDL_Rect& d : found.Damage()) {
        const double copy = static_cast<double>(Area(d)) * copyWeight;
        double under = 0.0;
        for (uint32_t k = coverOf(d, n); k < n; ++k) {
            under += work(k, d);
            gain[k + 1] += under - copy;
        }
    }
    uint32_t best = 0;
    double bestGain = 0.0;
    for (uint32_t k = 1; k <= n; ++k)
        if (gain[k] > bestGain) {
            bestGain = gain[k];
            best = k;
        }
    // Moving the split recomposes the base between the two: only for a clear gain.
    const double kept = gain[split];
    if (best != split && bestGain > kept + static_cast<double>(Area(screen)) / 64.0) split = best;
}

}  // namespace Engine
