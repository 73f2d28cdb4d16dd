#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

// Where the game's screen lies in a drawable area (pixels, origin top-left).
struct ScreenFrame {
    int X = 0;
    int Y = 0;
    int Width = 1;
    int Height = 1;
    bool operator==(const ScreenFrame&) const = default;

    // The largest area of the shape aspect (width / height) centred in w x h, with bars on the other sides.
    static ScreenFrame Centred(int w, int h, float aspect) {
        int pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
        int ph = h;
        if (pw > w) {
            pw = w;
            ph = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / aspect)), 1, h);
        }
        return {(w - pw) / 2, (h - ph) / 2, pw, ph};
    }
};

}  // namespace Engine
