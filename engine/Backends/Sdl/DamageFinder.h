#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Backends/Sdl/DrawCommands.h"

namespace Engine {

// Where a frame's drawing differs from the frame before, as a few rectangles: commands of this frame are matched
// in order to equal ones of the last, and a pixel that only matched commands touch went through the same
// drawing in the same order, so it is already right on the screen. Nothing is allocated per frame once its
// lists have grown.
class DamageFinder {
public:
    // Matches the frames and finds the screen's damage (Damage(), cut to the screen).
    void Find(const DrawRecording& current, const DrawRecording& previous, const SDL_Rect& screen);
    // Where the kept lower layers must be redrawn: where this frame's first `split` commands differ from the last
    // frame's first `baseCount` (all of the screen when the layers hold nothing to compare with). After Find.
    void FindBase(const DrawRecording& current, const DrawRecording& previous, uint32_t split, uint32_t baseCount,
                  bool compared, const SDL_Rect& screen);

    const std::vector<SDL_Rect>& Damage() const { return damage; }
    std::vector<SDL_Rect>& Damage() { return damage; }
    const std::vector<SDL_Rect>& BaseDamage() const { return baseDamage; }
    // Per command of this frame: its equal in the last, or NoCommand; and the other way round.
    const std::vector<uint32_t>& CurrentMatch() const { return currentMatch; }
    const std::vector<uint32_t>& PreviousMatch() const { return previousMatch; }
    // This frame's matched commands that paint opaquely, in drawing order, and their partners in the last frame.
    const std::vector<uint32_t>& OpaqueMatched() const { return opaqueMatched; }
    const std::vector<uint32_t>& OpaquePrevious() const { return opaquePrevious; }

    // Adds r to the rectangles, merged with every one it overlaps.
    static void Add(std::vector<SDL_Rect>& rects, SDL_Rect r);
    // Cuts the rectangles to the screen; the whole screen where they cover more than half of it or are many.
    static void Clip(std::vector<SDL_Rect>& rects, const SDL_Rect& screen);
    // The first command of `opaque` (indices into the recording, in drawing order) after `after` whose opaque
    // part holds all of r, or NoCommand: r then shows nothing of what is drawn up to `after`.
    static uint32_t HiddenBy(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r,
                             const DrawRecording& recording);
    static bool Hidden(const std::vector<uint32_t>& opaque, uint32_t after, const SDL_Rect& r,
                       const DrawRecording& recording) {
        return HiddenBy(opaque, after, r, recording) != NoCommand;
    }
    // Adds the whole bounds of every drawing in [0, end) that is scaled or turned and that a rectangle cuts.
    static void DrawCutWhole(std::vector<SDL_Rect>& rects, const DrawRecording& recording, uint32_t end,
                             const std::vector<uint32_t>& opaque);

private:
    std::vector<SDL_Rect> damage;
    std::vector<SDL_Rect> baseDamage;
    // The last frame's commands by hash (then drawing order), and per group how far matching has got.
    std::vector<std::pair<uint64_t, uint32_t>> previousByHash;
    std::vector<uint32_t> hashCursor;
    std::vector<uint32_t> currentMatch;
    std::vector<uint32_t> previousMatch;
    std::vector<uint32_t> opaqueMatched;
    std::vector<uint32_t> opaquePrevious;
    std::vector<uint32_t> opaqueBase;  // matched opaque commands below the split, for the base's own hiding
    std::vector<uint32_t> opaqueBasePrevious;
};

}  // namespace Engine
