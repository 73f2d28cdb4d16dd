/*
 * Draws the running game into 540 x 960 offscreen pictures and judges the pixels, since no
 * reference images are kept. The checks count distinct colours in a rectangle, compare single
 * pixels, or set two renderers side by side on the same world. A usual test stores a record,
 * launches from it, drives the game with taps, drags or popup calls, and then renders. The picture
 * changes only at a Render call, so time has to be run first for a change to be seen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/ContentAssets.h"
#include "app/Screenshot.h"
#include "content/ContentRegistry.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/SceneManager.h"
#include "engine/Render/Camera.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UISettings.h"
#include "game/UI/UIShop.h"
#include "game/UI/UISurpriseBox.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/FullBoard.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

// What a look at the screen can check without eyes: its size, that it is not one flat colour, and that
// the parts that must be drawn are.
class ScreenshotTest : public TestSupport::GameTest {
protected:
    // The size set here matches the one given to every renderer below, so a point the camera
    // projects can be used as a pixel once its y is flipped.
    void SetUp() override {
        GameTest::SetUp();
        Engine::Application::SetScreen(540, 960);
    }

    // Distinct colours on a coarse grid over a rectangle of the picture (rows from the top).
    static size_t Colours(const Engine::OffscreenRenderer& r, int x0, int y0, int x1, int y1) {
        std::set<uint32_t> seen;
        // The right and bottom bounds are exclusive. With a step of 6 a whole picture gives 90 x
        // 160 samples, and a 40 x 40 square only 7 x 7 = 49.
        for (int y = y0; y < y1; y += 6)
            for (int x = x0; x < x1; x += 6) seen.insert(r.Pixel(x, y));
        return seen.size();
    }

    // The PNG's own width and height, from its header.
    static std::pair<int, int> PngSize(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // Zeroed first, so a missing or empty file reads as 0 x 0 and fails the size comparison
        // instead of giving stray values.
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        // PNG stores its numbers with the highest byte first, the width at byte 16 and the height
        // at byte 20. A width of 540 is the bytes 0, 0, 2, 28, and 2 * 256 + 28 = 540.
        auto big = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
        return {big(16), big(20)};
    }
};

TEST_F(ScreenshotTest, TheFirstFrameAFullBoardAndAPopupAreDrawn) {
    // A full board mid-game.
    const auto state = TestSupport::FullBoardRecord(35, 39, [](size_t i) { return i == 5 ? 101 : 1 + i % 39; });
    // The lambda gives index 0 the value 1 and index 38 the value 39, then wraps, so index 39 has
    // 1 again; index 5 gets 101 in place of 6. The record must be stored before Launch for the
    // game to start from it.
    StoreState(state);
    Launch();

    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    renderer.Render(*world);
    EXPECT_GT(Colours(renderer, 0, 0, 540, 960), 50u) << "not a blank picture";

    // Every tile's centre shows its piece or box, not the background around the board.
    const Engine::Camera* camera = Merge::MergeCamera::Instance()->Camera();
    // Taken at the left edge, halfway down, from the same render as the tiles, so both sides of
    // the comparison show the same moment.
    const uint32_t background = renderer.Pixel(2, 480);
    for (int i = 0; i < TheBoard().GetTilesCount(); ++i) {
        const Engine::Vector3 p = camera->WorldToScreenPoint(TheBoard().GetTile(i)->GetTransform()->Position());
        const int x = static_cast<int>(p.x);
        // The camera counts y from the bottom and Pixel counts rows from the top: a point at y 700
        // is in row 260.
        const int y = 960 - static_cast<int>(p.y);
        EXPECT_NE(renderer.Pixel(x, y), background) << "tile " << i;
        // A centre that merely differs from the background could still be a flat floor, so at
        // least 4 colours are asked for around it.
        EXPECT_GT(Colours(renderer, x - 20, y - 20, x + 20, y + 20), 3u) << "tile " << i << " has a picture";
    }
    EXPECT_GT(Colours(renderer, 40, 20, 500, 130), 5u) << "the header's texts";

    const std::string file = (dataDir / "full.png").string();
    std::string error;
    // The call is given no size, so the 540 x 960 expected of the file is the screen set in SetUp.
    ASSERT_TRUE(App::TakeScreenshot(file, error)) << error;
    EXPECT_EQ(PngSize(file), (std::pair<int, int>{540, 960}));

    // A popup darkens the board behind it and draws its panel.
    const uint32_t beforeCorner = renderer.Pixel(270, 900);
    Merge::Game::UIInfoPopup()->Show("Hello", "A message");
    // Gives the popup time to come up before the next Render. The pixel compared afterwards, in
    // row 900, is well below the panel's rows 380 to 580, so its change comes from the backdrop.
    Run(0.3f);
    renderer.Render(*world);
    EXPECT_NE(renderer.Pixel(270, 900), beforeCorner) << "the backdrop dims what is behind";
    EXPECT_GT(Colours(renderer, 100, 380, 440, 580), 5u) << "the panel with its texts";
}

TEST_F(ScreenshotTest, ANewPieceOnTheTopRowShowsAboveItsFloor) {
    // Fresh pool objects come out at level 0; the even tiles of row 0 have floor order 1.
    StoreState(DoneState({{2, 101}, {7, 101}}, 30));
    Launch();
    // The taps are what put pieces on the two tiles, which start with 101 in the record.
    Tap(TileScreen(2));
    Tap(TileScreen(7));
    Run(1.0f);
    // Asserted rather than expected, because the loop below reads through these pointers.
    ASSERT_NE(TheBoard().GetTile(2)->Piece(), nullptr);
    ASSERT_NE(TheBoard().GetTile(7)->Piece(), nullptr);
    for (int i : {2, 7}) {
        const Merge::Piece* piece = TheBoard().GetTile(i)->Piece();
        // Each piece is held against the floors of the whole board, not just its own tile's, and
        // an equal order fails too.
        for (int t = 0; t < TheBoard().GetTilesCount(); ++t)
            EXPECT_GT(piece->spriteRenderer->SortingOrder(), TheBoard().GetTile(t)->spriteRenderer->SortingOrder())
                << "piece on tile " << i << " over the floor of tile " << t;
    }

    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    renderer.Render(*world);
    // Tile 0 is an empty floor of the same kind as tile 2: with the piece hidden the two look alike.
    const Engine::Camera* camera = Merge::MergeCamera::Instance()->Camera();
    auto centre = [&](int i) {
        const Engine::Vector3 p = camera->WorldToScreenPoint(TheBoard().GetTile(i)->GetTransform()->Position());
        return std::pair<int, int>{static_cast<int>(p.x), 960 - static_cast<int>(p.y)};
    };
    const auto [ex, ey] = centre(0);
    const auto [px, py] = centre(2);
    // The same 7 x 7 = 49 offsets are compared around both centres. Two bare floors would differ
    // at about none of them, so at least 21 differences mean that a picture lies on top.
    int differing = 0;
    for (int dy = -12; dy <= 12; dy += 4)
        for (int dx = -12; dx <= 12; dx += 4)
            if (renderer.Pixel(ex + dx, ey + dy) != renderer.Pixel(px + dx, py + dy)) ++differing;
    EXPECT_GT(differing, 20) << "tile 2 shows its piece, not only its floor";
}

TEST_F(ScreenshotTest, IncrementalDrawingGivesExactlyTheWholeDrawing) {
    // A busy screen: a full board producing, floating texts, a drag, a popup coming and going.
    const auto state = TestSupport::FullBoardRecord(35, 39, [](size_t i) { return i == 5 ? 101 : 1 + i % 12; });
    StoreState(state);
    Launch();
    Engine::OffscreenRenderer incremental(540, 960, App::ContentAssets());
    Engine::OffscreenRenderer whole(540, 960, App::ContentAssets());
    ASSERT_TRUE(incremental.Valid());
    // Only this renderer reuses its earlier picture; the other is left in its default mode as the
    // reference.
    incremental.Drawer().SetIncremental(true);
    int partial = 0;
    int differing = 0;
    for (int frame = 0; frame < 200 && differing == 0; ++frame) {
        // Input goes in before Step, so the frame drawn next already reflects it. The drag moves 3
        // pixels further each frame, up to 19 * 3 = 57, and is released at its starting point.
        if (frame == 40) PointerDown(TileScreen(16));
        if (frame > 40 && frame < 60)
            PointerMove(TileScreen(16) + Engine::Vector2{static_cast<float>(frame - 40) * 3.0f, 5.0f});
        if (frame == 60) PointerUp(TileScreen(16));
        if (frame == 90) Merge::Game::UIInfoPopup()->Show("Hello", "A message");
        if (frame == 150) Merge::Game::UIInfoPopup()->Hide();
        Step();
        // Both renderers draw after the same Step, so any difference comes from the drawing and
        // not from the game having moved on.
        incremental.Render(*world);
        whole.Render(*world);
        if (incremental.Drawer().Stats().DamagedPixels < 540 * 960) ++partial;
        // The break leaves only the inner loop; the differing count then ends the row and frame
        // loops, so one bad pixel is reported instead of thousands.
        for (int y = 0; y < 960 && differing == 0; ++y)
            for (int x = 0; x < 540; ++x)
                if (incremental.Pixel(x, y) != whole.Pixel(x, y)) {
                    ADD_FAILURE() << "frame " << frame << ": pixel (" << x << ", " << y << ") differs";
                    ++differing;
                    break;
                }
    }
    EXPECT_EQ(differing, 0);
    // Without this the test would also pass if the incremental renderer redrew all 518400 pixels
    // every frame.
    EXPECT_GT(partial, 100) << "most frames redraw only a part";
}

TEST_F(ScreenshotTest, IncrementalDrawingGivesExactlyTheWholeDrawingOnEveryScreen) {
    // Each screen a player stays on, over a full board producing (floating texts, the box filling), with what moves
    // on it: the shop's list, a ticking clock, an ad's countdown, the roulette's spin.
    struct Screen {
        const char* Name;
        std::function<void()> Open;
        std::function<void()> Close;
    };
    const Screen screens[] = {
        {"board with a drag", [] {}, [] {}},
        {"shop", [] { Merge::Game::UIShop()->Show(); }, [] { Merge::Game::UIShop()->Hide(); }},
        {"settings", [] { Merge::Game::UISettings()->Show(); }, [] { Merge::Game::UISettings()->Hide(); }},
        {"boost, clock ticking",
         [] {
             Merge::Game::UIDoubleProduction()->Show();
             // Grants the reward directly, so the clock runs without an ad being shown.
             Merge::Game::UIDoubleProduction()->OnRewardAction();
         },
         [] { Merge::Game::UIDoubleProduction()->Hide(); }},
        {"rewarded ad, countdown",
         [this] {
             Merge::Game::UIDoubleProduction()->Show();
             Step(150);  // the ad loads meanwhile
             Merge::Game::UIDoubleProduction()->OnAdButtonClick();
         },
         [] {
             // The ad lies over the popup that started it, so it is closed first.
             Sdk::MobileAds::Sandbox::Close();
             Merge::Game::UIDoubleProduction()->Hide();
         }},
        {"roulette spinning", [] { Merge::Game::UISurpriseBox()->Show(12, [](int16_t) {}); },
         [] { Merge::Game::UISurpriseBox()->Hide(); }},
        {"offline earnings", [] { Merge::Game::UIOfflineEarnings()->Show(123456.0f); },
         [] { Merge::Game::UIOfflineEarnings()->Hide(); }},
    };
    const auto state = TestSupport::FullBoardRecord(35, 39, [](size_t i) { return i == 5 ? 101 : 1 + i % 30; });
    StoreState(state);
    Launch();
    // Both renderers live through all the screens, so the picture kept from one screen is what the
    // next one's first frame has to be corrected from.
    Engine::OffscreenRenderer incremental(540, 960, App::ContentAssets());
    Engine::OffscreenRenderer whole(540, 960, App::ContentAssets());
    ASSERT_TRUE(incremental.Valid());
    incremental.Drawer().SetIncremental(true);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.Name);
        screen.Open();
        int partial = 0;
        int kept = 0;
        bool same = true;
        for (int frame = 0; frame < 200 && same; ++frame) {
            // The same drag is sent on every screen, including those where a popup is open over
            // the board.
            if (frame == 40) PointerDown(TileScreen(16));
            if (frame > 40 && frame < 60)
                PointerMove(TileScreen(16) + Engine::Vector2{static_cast<float>(frame - 40) * 3.0f, 5.0f});
            if (frame == 60) PointerUp(TileScreen(16));
            Step();
            incremental.Render(*world);
            whole.Render(*world);
            if (incremental.Drawer().Stats().DamagedPixels < 540 * 960) ++partial;
            // Counts the frames in which kept lower layers were copied back; a partial redraw
            // alone does not show that they were used.
            if (incremental.Drawer().Stats().BaseCopies > 0) ++kept;
            for (int y = 0; y < 960 && same; ++y)
                for (int x = 0; x < 540; ++x)
                    if (incremental.Pixel(x, y) != whole.Pixel(x, y)) {
                        ADD_FAILURE() << "frame " << frame << ": pixel (" << x << ", " << y << ") differs";
                        same = false;
                        break;
                    }
        }
        // Only a popup's arrival is drawn whole.
        EXPECT_GT(partial, 100) << "most frames redraw only a part";
        EXPECT_GT(kept, 0) << "changes are drawn over the kept lower layers";
        // Reached after a mismatch as well, since a recorded failure does not end the test, so the
        // next screen never opens over this one. The 60 steps that follow are not rendered, which
        // leaves the incremental renderer a larger change to catch up with.
        screen.Close();
        Step(60);
    }
}

TEST_F(ScreenshotTest, TheFirstFrameOfANewGameShowsTheLoadingCover) {
    // Up to the first drawn frame only: the loading cover, still opaque.
    world = std::make_unique<Engine::World>();
    // The backend is bound to the world it is given, so a new world needs a new backend. Launch is
    // not used here, as the test has to stop after a single frame.
    backend = std::make_unique<Engine::HeadlessBackend>(*world);
    // The scenes are registered before the first one is loaded.
    Content::RegisterScenes();
    Engine::SceneManager::LoadScene(Content::FirstScene());
    backend->Frame();
    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    renderer.Render(*world);
    const uint32_t cover = renderer.Pixel(10, 10);
    // Opposite corners must have the same colour, which a cover that left part of the screen open
    // would hardly give.
    EXPECT_EQ(renderer.Pixel(530, 950), cover) << "the cover fills the screen";
    EXPECT_GT(Colours(renderer, 0, 300, 540, 600), 2u) << "with its title";
}

}  // namespace
