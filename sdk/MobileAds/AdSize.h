#pragma once

namespace Sdk::MobileAds {

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

// A banner's size in density-independent points. The sandbox's screen is a phone of 360 points across in
// portrait at the current screen's pixel width, so a point is (screen width / 360) pixels, at least one.
class AdSize {
public:
    // Asks for the full width of the screen.
    static constexpr int FullWidth = -1;

    AdSize(int width, int height) : width(width), height(height) {}

    // The anchored adaptive banner for portrait orientation at a width in points (FullWidth: the screen's):
    // 15% of the width, kept between 50 and 90 points high.
    static AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width);
    // The fixed standard banner, 320 x 50.
    static AdSize Banner() { return {320, 50}; }

    int Width() const { return width; }
    int Height() const { return height; }

    // Pixels per point on the current screen, and the size in pixels.
    static float PixelsPerPoint();
    float WidthInPixels() const;
    float HeightInPixels() const;

    bool operator==(const AdSize&) const = default;

private:
    int width;
    int height;
};

}  // namespace Sdk::MobileAds
