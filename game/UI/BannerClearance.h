#pragma once

#include "engine/Core/Component.h"
#include "engine/Math/Vector2.h"

namespace Engine {
class RectTransform;
}

namespace Ostrel::Games::Merge {

// Keeps a UI frame stretched over its parent (the safe-area frame) out of the band that the platform's banner
// takes, at the top or at the bottom of the screen, whether the banner has come yet or not. Optionally the
// frame is shrunk (never grown) so that content of a given size fits inside it, and an object is laid into the
// band itself (the logo that stands where the banner will be). It follows the screen's size every frame.
class BannerClearance : public Engine::Component {
public:
    // The HUD's band: the banner's, but never lower than the logo that stands in it before the banner comes.
    static constexpr float HudBand = 170.0f;

    // How many screen pixels a frame with that least band gives up at the bottom of the safe area: none when the
    // banner sits at the top. The camera lifts the board by as much, so that the HUD's bottom controls, lifted
    // above a bottom banner, still cover no tile.
    static float BottomBandPixels(float leastBand);

    // The band is at least this high in canvas units, on the banner's side.
    float minimumBand = 0.0f;
    // When not zero: the size in canvas units that must fit inside the frame, with a margin on every side.
    Engine::Vector2 fitSize{};
    float fitMargin = 20.0f;
    // Laid over the band: stretched across it, as high as the band.
    Engine::RectTransform* bandObject = nullptr;

    void Awake() override;
    void LateUpdate() override;

    // Lays the frame out for the current screen and banner; changes nothing that is already right.
    void Refresh();

private:
    // The band's height and the frame's offsets from the top and the bottom, in canvas units.
    struct Band {
        bool AtTop;
        float Height, Top, Bottom;
    };
    static Band Measure(float leastBand, float scale);
};

}  // namespace Ostrel::Games::Merge
