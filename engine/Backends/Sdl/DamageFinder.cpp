#include "engine/Backends/Sdl/DamageFinder.h"

#include <algorithm>

namespace Engine {

using namespace PixelRects;

void DamageFinder::Find(const DrawRecording& current, const DrawRecording& previous, const SDL_Rect& screen) {
    damage.clear();
    previousByHash.clear();
    for (uint32_t i = 0; i < previous.Commands.size(); ++i) previousByHash.emplace_back(previous.Commands[i].Hash, i);
    std::sort(previousByHash.begin(), previousByHash.end());
    hashCursor.assign(previousByHash.size(), 0);
    previousMatch.assign(previous.Commands.size(), NoCommand);
    currentMatch.assign(current.Commands.size(), NoCommand);
    int64_t lastMatched = -1;
    for (uint32_t i = 0; i < current.Commands.size(); ++i) {
        const DrawCommand& c = current.Commands[i];
        const auto group =
            std::lower_bound(previousByHash.begin(), previousByHash.end(), std::pair<uint64_t, uint32_t>{c.Hash, 0});
        if (group == previousByHash.end() || group->first != c.Hash) continue;
        const size_t start = static_cast<size_t>(group - previousByHash.begin());
        uint32_t& at = hashCursor[start];
        const auto inGroup = [&](size_t k) {
            return start + k < previousByHash.size() && previousByHash[start + k].first == c.Hash;
        };
        while (inGroup(at) && static_cast<int64_t>(previousByHash[start + at].second) <= lastMatched) ++at;
        if (inGroup(at)) {
            const uint32_t candidate = previousByHash[start + at].second;
            if (current.Same(c, previous, previous.Commands[candidate])) {
                lastMatched = candidate;
                previousMatch[candidate] = i;
                currentMatch[i] = candidate;
                ++at;
            }
        }
    }
    // A change that an unchanged opaque drawing later in both frames paints over shows nowhere: every pixel it
    // touches ends as that drawing and what follows it, which the rest of the damage accounts for.
    opaqueMatched.clear();
    opaquePrevious.clear();
    for (uint32_t i = 0; i < current.Commands.size(); ++i)
        if (currentMatch[i] != NoCommand && current.Commands[i].Opaque.w > 0) {
            opaqueMatched.push_back(i);
            opaquePrevious.push_back(currentMatch[i]);
        }
    for (uint32_t i = 0; i < current.Commands.size(); ++i)
        if (currentMatch[i] == NoCommand && !Hidden(opaqueMatched, i, current.Commands[i].Bounds, current))
            Add(damage, current.Commands[i].Bounds);
    for (uint32_t i = 0; i < previous.Commands.size(); ++i)
        if (previousMatch[i] == NoCommand && !Hidden(opaquePrevious, i, previous.Commands[i].Bounds, previous))
            Add(damage, previous.Commands[i].Bounds);
    DrawCutWhole(damage, current, static_cast<uint32_t>(current.Commands.size()), opaqueMatched);
    Clip(damage, screen);
}

void DamageFinder::FindBase(const DrawRecording& current, const DrawRecording& previous, uint32_t split,
                            uint32_t baseCount, bool compared, const SDL_Rect& screen) {
    baseDamage.clear();
    if (!compared) {
        baseDamage.assign(1, screen);
        return;
    }
    // As for the screen, between the first baseCount commands of the last frame and the first split of this one.
    opaqueBase.clear();
    opaqueBasePrevious.clear();
    for (size_t k = 0; k < opaqueMatched.size(); ++k)
        if (opaqueMatched[k] < split && opaquePrevious[k] < baseCount) {
            opaqueBase.push_back(opaqueMatched[k]);
            opaqueBasePrevious.push_back(opaquePrevious[k]);
        }
    for (uint32_t i = 0; i < split; ++i)
        if ((currentMatch[i] == NoCommand || currentMatch[i] >= baseCount) &&
            !Hidden(opaqueBase, i, current.Commands[i].Bounds, current))
            Add(baseDamage, current.Commands[i].Bounds);
    for (uint32_t j = 0; j < baseCount; ++j)
        if ((previousMatch[j] == NoCommand || previousMatch[j] >= split) &&
            !Hidden(opaqueBasePrevious, j, previous.Commands[j].Bounds, previous))
            Add(baseDamage, previous.Commands[j].Bounds);
    DrawCutWhole(baseDamage, current, split, opaqueBase);
    Clip(baseDamage, screen);
}

void DamageFinder::Add(std::vector<SDL_Rect>& rects, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (;;) {
        bool merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            if (Overlap(rects[i], r)) {
                r = Union(rects[i], r);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        if (!merged) break;
    }
    rects.push_back(r);
}

void DamageFinder::Clip(std::vector<SDL_Rect>& rects, const SDL_Rect& screen) {
    int64_t area = 0;
    for (SDL_Rect& d : rects) {
        SDL_Rect clipped{};
        SDL_IntersectRect(&d, &screen, &clipped);
        d = clipped;
        area += Area(d);
    }
    std::erase_if(rects, [](const SDL_Rect& d) { return d.w <= 0 || d.h <= 0; });
    // Past half the screen, or in many pieces, one whole drawing costs less.
    if (area * 2 > Area(screen) || rects.size() > 24) rects.assign(1, screen);
}

uint32_t DamageFinder::HiddenBy(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r,
                                const DrawRecording& recording) {
    // The list is in drawing order; only what comes later paints over.
    for (auto it = std::upper_bound(opaque.begin(), opaque.end(), after); it != opaque.end(); ++it)
        if (Contains(recording.Commands[*it].Opaque, r)) return *it;
    return NoCommand;
}

void DamageFinder::DrawCutWhole(std::vector<SDL_Rect>& rects, const DrawRecording& recording, uint32_t end,
                                const std::vector<uint32_t>& opaque) {
    // A drawing whose pixels depend on where it is cut (scaled or turned) is drawn whole wherever it is touched.
    for (bool grew = true; grew;) {
        grew = false;
        for (uint32_t i = 0; i < end; ++i) {
            const DrawCommand& c = recording.Commands[i];
            // Fills, whole-pixel copies and turned copies (turned whole, then copied) are cut without changing a
            // pixel they still draw; a drawing painted over whole shows nothing to cut.
            if (c.Exact || c.Kind == DrawCommand::Kind::Fill || c.Kind == DrawCommand::Kind::Turned ||
                Hidden(opaque, i, c.Bounds, recording))
                continue;
            for (const SDL_Rect& d : rects)
                if (Overlap(d, c.Bounds) && !Same(Union(d, c.Bounds), d)) {
                    Add(rects, c.Bounds);
                    grew = true;
                    break;
                }
            if (grew) break;
        }
    }
}

}  // namespace Engine
