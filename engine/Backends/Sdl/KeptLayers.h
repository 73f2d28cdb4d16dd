#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Backends/Sdl/DamageFinder.h"
#include "engine/Backends/Sdl/DrawCommands.h"

namespace Engine {

// Where the lower layers kept composed end: the first Count() commands of the last frame are held in a texture
// of the screen's size (the base), and a change above them is redrawn from a copy of it instead of every layer
// under it, so the floating texts over the board's tiles and pieces cost their own drawing and a copy. This
// decides the split, by a model of the pixel work each split saves; the base's pixels are the drawer's.
class KeptLayers {
public:
    // This frame's split: commands [0, Split()) come from the base.
    uint32_t Split() const { return split; }
    // How many of the last frame's commands the base holds, when Valid().
    uint32_t Count() const { return count; }
    bool Valid() const { return valid; }

    // The split stays with what the base holds: drawings come and go below it (the board's pieces), which moves
    // its place in the list. Then at most the frame's n commands.
    void Follow(const DamageFinder& found, bool compared, uint32_t n);
    // Moves the split to where it saves the most drawing, going by this frame's changes (after Find).
    void Choose(const DrawRecording& current, const DrawRecording& previous, const DamageFinder& found,
                const SDL_Rect& screen);
    // No base this frame (none could be made).
    void Drop() { split = 0; }
    // The base now holds this frame's first Split() commands.
    void Kept() {
        valid = split > 0;
        count = split;
    }
    // The base's pixels were lost.
    void Forget() { valid = false; }

    // What choosing saw for each split k in [0, n]: the weighted pixel work it saves this frame.
    const std::vector<double>& Gains() const { return gain; }

private:
    uint32_t split = 0;
    uint32_t count = 0;
    bool valid = false;
    std::vector<double> gain;
    struct VisibleChange {
        SDL_Rect Bounds;
        uint32_t At;
    };
    std::vector<VisibleChange> visibleChanges;  // this frame's, those over the same pixels as one
};

}  // namespace Engine
