/*
 * Works out banner sizes in points and pixels, reading the screen width anew on each call, so the
 * scale follows a change of screen.
 */
#include "sdk/MobileAds/AdSize.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Application.h"

namespace Sdk::MobileAds {

namespace {
// The sandbox's phone is this many points across in portrait.
constexpr float ScreenWidthInPoints = 360.0f;
}  // namespace

// A screen 1080 pixels wide gives 3; one of 300 would give 0.83 and is raised to 1.
float AdSize::PixelsPerPoint() {
    return std::max(1.0f, static_cast<float>(Engine::Application::ScreenWidth()) / ScreenWidthInPoints);
}

AdSize AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    if (width == FullWidth || width <= 0)
        width =
            static_cast<int>(std::lround(static_cast<float>(Engine::Application::ScreenWidth()) / PixelsPerPoint()));
    // 360 points give 54; 320 give 48, raised to 50; 700 give 105, cut to 90.
    const int height = std::clamp(static_cast<int>(std::lround(width * 0.15f)), 50, 90);
    return {width, height};
}

float AdSize::WidthInPixels() const {
    return static_cast<float>(width) * PixelsPerPoint();
}
float AdSize::HeightInPixels() const {
    return static_cast<float>(height) * PixelsPerPoint();
}

}  // namespace Sdk::MobileAds
