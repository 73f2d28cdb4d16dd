/*
 * Converts between the browser's CSS pixels, the canvas's pixels and the game's screen. CSS and
 * canvas positions count down from the top-left corner, while the screen counts up from its
 * lower-left, so vertical values are flipped. A pixel ratio that is zero, negative or not finite
 * counts as 1 throughout.
 */
#include "engine/Backends/Web/WebLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

int WebLayout::CanvasPixels(double cssLength, double pixelRatio) {
    const double ratio = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const double pixels = std::floor(cssLength * ratio);
    // Keeps the size between 1 and 1000000, with 1 for a result that is not finite; 393.5 CSS
    // pixels at ratio 3 give 1180.5, so 1180.
    return std::isfinite(pixels) && pixels >= 1.0 ? static_cast<int>(std::min(pixels, 1.0e6)) : 1;
}

WebLayout::Area WebLayout::ScreenArea(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A square or taller canvas is a phone held upright; only a wider one gets bars.
    if (w <= h) return {0, 0, w, h};
    return ScreenFrame::Centred(w, h, PortraitAspect);
}

bool WebLayout::AsksToTurnUpright(const Viewport& v) {
    if (!v.Touch || !std::isfinite(v.CssWidth) || !std::isfinite(v.CssHeight)) return false;
    if (v.CssWidth <= v.CssHeight) return false;
    // The width an upright frame would get at this height; a touch screen large enough to keep it
    // readable is not asked to turn.
    return v.CssHeight * PortraitAspect < ReadableFrameWidth;
}

Rect WebLayout::SafeArea(const Area& screen, int canvasWidth, int canvasHeight, const Viewport& v) {
    const double r = v.PixelRatio > 0.0 && std::isfinite(v.PixelRatio) ? v.PixelRatio : 1.0;
    // Insets are measured from the canvas edges, so one that ends within a side bar takes nothing
    // from the screen.
    auto inset = [r](double css) { return std::isfinite(css) && css > 0.0 ? css * r : 0.0; };
    // The unsafe bands in canvas pixels, then what is left of the screen's rectangle.
    const double left = std::max<double>(inset(v.InsetLeft), screen.X);
    const double top = std::max<double>(inset(v.InsetTop), screen.Y);
    const double right = std::min<double>(canvasWidth - inset(v.InsetRight), screen.X + screen.Width);
    const double bottom = std::min<double>(canvasHeight - inset(v.InsetBottom), screen.Y + screen.Height);
    const double width = std::max(0.0, right - left);
    const double height = std::max(0.0, bottom - top);
    // Into the screen's own coordinates, origin at its lower-left corner.
    const double x = std::clamp(left - screen.X, 0.0, static_cast<double>(screen.Width));
    const double y =
        std::clamp(static_cast<double>(screen.Y + screen.Height) - bottom, 0.0, static_cast<double>(screen.Height));
    return Rect(static_cast<float>(std::round(x)), static_cast<float>(std::round(y)),
                static_cast<float>(std::round(width)), static_cast<float>(std::round(height)));
}

Vector2 WebLayout::ToScreen(const Area& screen, double pixelRatio, double cssX, double cssY) {
    const double r = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    // With the screen at X 200, Y 0 and 600 high, CSS point (150, 100) at ratio 2 becomes (100,
    // 400).
    return {static_cast<float>(cssX * r - screen.X), static_cast<float>(screen.Height - (cssY * r - screen.Y))};
}

}  // namespace Engine
