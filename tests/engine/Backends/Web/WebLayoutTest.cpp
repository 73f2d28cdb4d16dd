#include "engine/Backends/Web/WebLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

TEST(WebLayoutTest, CanvasIsTheViewportAtThePixelRatio) {
    struct Case {
        double css, ratio;
        int pixels;
    } cases[] = {
        {390.0, 3.0, 1170}, {844.0, 3.0, 2532}, {360.0, 2.75, 990},  {411.4, 2.625, 1079}, {0.0, 3.0, 1},
        {500.0, 0.0, 500},  {500.0, -2.0, 500}, {1e7, 3.0, 1000000}, {1e300, 1e300, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebLayout::CanvasPixels(c.css, c.ratio), c.pixels) << c.css << " at " << c.ratio;
}

TEST(WebLayoutTest, PortraitFillsTheCanvasAndLandscapeGetsSideBars) {
    struct Case {
        int w, h;
        WebLayout::Area area;
    } cases[] = {
        {1170, 2532, {0, 0, 1170, 2532}},  // a phone upright: all of it, whatever its shape
        {1080, 2400, {0, 0, 1080, 2400}},
        {1000, 1000, {0, 0, 1000, 1000}},
        {2532, 1170, {(2532 - 658) / 2, 0, 658, 1170}},  // turned: the phone's shape between bars
        {1920, 1080, {(1920 - 608) / 2, 0, 608, 1080}},
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(WebLayout::ScreenArea(c.w, c.h), c.area) << c.w << "x" << c.h;
}

TEST(WebLayoutTest, OnlyATouchScreenTooLowForAReadablePortraitFrameAsksToBeTurnedUpright) {
    struct Case {
        const char* name;
        double width, height;
        bool touch, asks;
    } cases[] = {
        {"a phone held sideways", 844, 390, true, true},
        {"a small phone held sideways", 568, 320, true, true},
        {"a phone sideways in a browser whose bars take height", 780, 340, true, true},
        {"just too low: a 319.5-pixel frame", 1000, 568, true, true},
        {"just high enough: a 320-pixel frame", 1000, 569, true, false},
        {"a tablet held sideways", 1024, 768, true, false},
        {"a phone upright", 390, 844, true, false},
        {"a square", 600, 600, true, false},
        {"a mouse's short window", 1200, 400, false, false},
        {"a desktop browser", 1920, 1000, false, false},
        {"not measured", std::numeric_limits<double>::quiet_NaN(), 300, true, false},
    };
    for (const Case& c : cases) {
        WebLayout::Viewport v;
        v.CssWidth = c.width;
        v.CssHeight = c.height;
        v.Touch = c.touch;
        EXPECT_EQ(WebLayout::AsksToTurnUpright(v), c.asks) << c.name;
    }
}

TEST(WebLayoutTest, SafeAreaIsTheScreenLessTheInsetsThatReachIntoIt) {
    WebLayout::Viewport notch;
    notch.CssWidth = 390;
    notch.CssHeight = 844;
    notch.PixelRatio = 3;
    notch.InsetTop = 47;
    notch.InsetBottom = 34;
    const WebLayout::Area upright = WebLayout::ScreenArea(1170, 2532);
    // Origin at the lower-left: the bottom inset lifts the area, the top one shortens it.
    const Rect safe = WebLayout::SafeArea(upright, 1170, 2532, notch);
    EXPECT_EQ(safe.x, 0.0f);
    EXPECT_EQ(safe.y, 102.0f);
    EXPECT_EQ(safe.width, 1170.0f);
    EXPECT_EQ(safe.height, 2532.0f - 141.0f - 102.0f);

    // Turned, the notch is at a side; it lies in the bar, so the screen between the bars is all safe.
    WebLayout::Viewport turned;
    turned.PixelRatio = 3;
    turned.InsetLeft = 47;
    turned.InsetRight = 47;
    const WebLayout::Area barred = WebLayout::ScreenArea(2532, 1170);
    const Rect wide = WebLayout::SafeArea(barred, 2532, 1170, turned);
    EXPECT_EQ(wide.x, 0.0f);
    EXPECT_EQ(wide.y, 0.0f);
    EXPECT_EQ(wide.width, static_cast<float>(barred.Width));
    EXPECT_EQ(wide.height, 1170.0f);

    // Insets the page cannot have (negative, not numbers) count as none.
    WebLayout::Viewport odd;
    odd.InsetTop = -5;
    odd.InsetLeft = std::numeric_limits<double>::quiet_NaN();
    const Rect whole = WebLayout::SafeArea({0, 0, 400, 800}, 400, 800, odd);
    EXPECT_EQ(whole.width, 400.0f);
    EXPECT_EQ(whole.height, 800.0f);
}

TEST(WebLayoutTest, PagePositionsMapIntoTheScreen) {
    const WebLayout::Area upright = WebLayout::ScreenArea(1170, 2532);
    const Vector2 centre = WebLayout::ToScreen(upright, 3.0, 195.0, 422.0);
    EXPECT_FLOAT_EQ(centre.x, 585.0f);
    EXPECT_FLOAT_EQ(centre.y, 1266.0f);
    const Vector2 topLeft = WebLayout::ToScreen(upright, 3.0, 0.0, 0.0);
    EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 2532.0f);
    // With bars, the left edge of the game is the bar's width in: a touch on the bar lands left of the screen.
    const WebLayout::Area barred = WebLayout::ScreenArea(1920, 1080);
    const Vector2 edge = WebLayout::ToScreen(barred, 1.0, barred.X, 1080.0);
    EXPECT_FLOAT_EQ(edge.x, 0.0f);
    EXPECT_FLOAT_EQ(edge.y, 0.0f);
    EXPECT_LT(WebLayout::ToScreen(barred, 1.0, 10.0, 500.0).x, 0.0f);
}

}  // namespace
}  // namespace Engine
