/*
 * Checks how DamageFinder compares the drawing commands of two frames and finds the rectangles to
 * draw again. Small helpers build fills, scaled copies and recordings, and Text turns rectangles
 * into a string such as "9,9 22x22;", so one comparison covers position, size and order. Find
 * takes the newer frame first and the older one second, and its matches and damage are read from
 * the finder afterwards. FindBase is called here after Find on the same two recordings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backends/Sdl/DamageFinder.h"
#include "tests/support/DrawCommands.h"

namespace {

using Engine::DamageFinder;
using Engine::DrawCommand;
using Engine::DrawRecording;

constexpr SDL_Rect screen{0, 0, 200, 200};

// A grey fill on whole pixels.
DrawCommand Fill(SDL_Rect at, uint8_t shade, bool opaque = false) {
    return TestSupport::FillCommand(at, {shade, shade, shade, 255}, opaque);
}

// A scaled copy: its pixels depend on where it is cut.
DrawCommand Scaled(SDL_Rect at) {
    DrawCommand c;
    c.Kind = DrawCommand::Kind::Copy;
    // A made-up address that is not dereferenced here: the finder only compares commands, so it
    // just has to be the same in both frames.
    c.Texture = reinterpret_cast<SDL_Texture*>(uintptr_t{64});
    c.Serial = 3;
    // A 10x10 source drawn into a larger target, 60x60 in the test below, is what makes this a
    // scaled copy.
    c.Src = {0, 0, 10, 10};
    c.FDst = {float(at.x), float(at.y), float(at.w), float(at.h)};
    return c;
}

DrawRecording Frame(const std::vector<DrawCommand>& commands) {
    DrawRecording r;
    for (const DrawCommand& c : commands) r.Add(c);
    return r;
}

std::string Text(const std::vector<SDL_Rect>& rects) {
    std::string s;
    for (const SDL_Rect& r : rects)
        s += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) +
             ";";
    return s;
}

// Damage reaches one pixel beyond the drawing on each side, so a fill at 10,10 of 20x20 gives 9,9
// 22x22. A moved drawing lists its new place before its old one. In the scaled case the changed
// fill touches the copy, whose bounds grow to -1,-1 62x62 and are cut to 0,0 61x61.
TEST(DamageFinderTest, TheDamageIsWhereTheFramesDiffer) {
    const DrawCommand ground = Fill(screen, 0, true);
    struct Case {
        const char* Name;
        std::vector<DrawCommand> Before, After;
        std::string Damage;
    } cases[] = {
        {"nothing changed", {ground, Fill({10, 10, 20, 20}, 50)}, {ground, Fill({10, 10, 20, 20}, 50)}, ""},
        {"a colour changed: its bounds",
         {ground, Fill({10, 10, 20, 20}, 50)},
         {ground, Fill({10, 10, 20, 20}, 60)},
         "9,9 22x22;"},
        {"a drawing moved: where it was and where it is",
         {ground, Fill({10, 10, 20, 20}, 50)},
         {ground, Fill({100, 100, 20, 20}, 50)},
         "99,99 22x22;9,9 22x22;"},
        {"a change that an unchanged opaque drawing paints over shows nowhere",
         {ground, Fill({10, 10, 20, 20}, 50), Fill({0, 0, 50, 50}, 90, true)},
         {ground, Fill({10, 10, 20, 20}, 60), Fill({0, 0, 50, 50}, 90, true)},
         ""},
        {"a scaled drawing that the damage cuts is redrawn whole",
         {ground, Scaled({0, 0, 60, 60}), Fill({40, 40, 10, 10}, 50)},
         {ground, Scaled({0, 0, 60, 60}), Fill({40, 40, 10, 10}, 60)},  // cut to the screen
         "0,0 61x61;"},
    };
    for (const Case& c : cases) {
        // A new finder for each case, so that no result depends on the one before.
        DamageFinder finder;
        finder.Find(Frame(c.After), Frame(c.Before), screen);
        EXPECT_EQ(Text(finder.Damage()), c.Damage) << c.Name;
    }
}

TEST(DamageFinderTest, MatchingKeepsTheDrawingOrder) {
    // The same two drawings swapped: only one of them can be matched in order, the other is damage.
    const DrawCommand a = Fill({10, 10, 10, 10}, 50), b = Fill({100, 100, 10, 10}, 60);
    DamageFinder finder;
    const DrawRecording before = Frame({a, b}), after = Frame({b, a});
    finder.Find(after, before, screen);
    // Matches are indices into the other frame: b, first in the new frame, pairs with command 1 of
    // the old one. That leaves a unmatched on both sides, and since it sits in the same place in
    // both frames, its bounds appear once.
    EXPECT_EQ(finder.CurrentMatch()[0], 1u);
    EXPECT_EQ(finder.CurrentMatch()[1], Engine::NoCommand);
    EXPECT_EQ(finder.PreviousMatch()[0], Engine::NoCommand);
    EXPECT_EQ(Text(finder.Damage()), "9,9 12x12;");
}

TEST(DamageFinderTest, RectanglesMergeWithWhatTheyTouchAndAreCutToTheScreen) {
    std::vector<SDL_Rect> rects;
    DamageFinder::Add(rects, {0, 0, 10, 10});
    DamageFinder::Add(rects, {50, 0, 10, 10});
    DamageFinder::Add(rects, {0, 50, 0, 10});  // empty: nothing
    EXPECT_EQ(Text(rects), "0,0 10x10;50,0 10x10;");
    // Spans x from 5 to 55, so it overlaps the rectangles at 0 and at 50, and all three become
    // their common bounds.
    DamageFinder::Add(rects, {5, 5, 50, 2});  // joins both
    EXPECT_EQ(Text(rects), "0,0 60x10;");

    struct Case {
        const char* Name;
        std::vector<SDL_Rect> Rects;
        std::string Clipped;
    } cases[] = {
        {"cut to the screen, what lies outside goes", {{-5, -5, 10, 10}, {300, 0, 5, 5}}, "0,0 5x5;"},
        {"over half the screen: the whole screen", {{0, 0, 200, 101}}, "0,0 200x200;"},
        {"exactly half: as they are", {{0, 0, 200, 100}}, "0,0 200x100;"},
    };
    // Clip changes the list in place, so the cases are not const. The screen has 40000 pixels:
    // 200x101 is 20200, over half, and becomes the whole screen, while 200x100 is exactly half and
    // stays.
    for (Case& c : cases) {
        DamageFinder::Clip(c.Rects, screen);
        EXPECT_EQ(Text(c.Rects), c.Clipped) << c.Name;
    }
    std::vector<SDL_Rect> many;
    // The 25 pieces lie 8 pixels apart, all on the screen, and cover only 100 pixels together, so
    // it is their number and not their area that brings in the whole screen.
    for (int i = 0; i < 25; ++i) many.push_back({i * 8, 0, 2, 2});
    DamageFinder::Clip(many, screen);
    EXPECT_EQ(Text(many), "0,0 200x200;") << "many pieces: the whole screen";
}

TEST(DamageFinderTest, TheBaseIsRedrawnWhereItsLayersDiffer) {
    const DrawCommand ground = Fill(screen, 0, true);
    const DrawRecording before = Frame({ground, Fill({10, 10, 20, 20}, 50), Fill({100, 100, 20, 20}, 70)});
    const DrawRecording after = Frame({ground, Fill({10, 10, 20, 20}, 55), Fill({100, 100, 20, 20}, 75)});
    DamageFinder finder;
    finder.Find(after, before, screen);
    // The base holds the first two: only the lower change is in it.
    finder.FindBase(after, before, 2, 2, true, screen);
    // The two counts of 2 limit the base to the first two commands of each frame. The changed fill
    // at 100,100 is the third, so it is missing here although the frames differ there too.
    EXPECT_EQ(Text(finder.BaseDamage()), "9,9 22x22;");
    // With nothing to compare with, all of it.
    finder.FindBase(after, before, 2, 2, false, screen);
    // The false flag says there is no earlier base to compare with, so the result is the full
    // screen even though both recordings are passed again.
    EXPECT_EQ(Text(finder.BaseDamage()), "0,0 200x200;");
}

}  // namespace
