/*
 * Draws small scenes off screen with the SDL renderer and checks the result by reading back
 * pixels, text sizes or the drawer's counters. The fixture owns a fixed camera and a 100 x 200
 * renderer, and its pictures are SVG strings held in memory, found by the path that a sprite's
 * name leads to. Many tests walk a table of cases: build objects, render, check, then destroy the
 * objects and step the world so that nothing is left over for the next case. The tests of
 * incremental drawing compare two renderers of the same world pixel for pixel, and the tests of
 * caching take differences between counters that keep growing over the renderer's life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WorldFixture.h"

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// 100 x 200 pixels; the camera sees 2 units high, so a unit is 100 pixels and the centre is (50, 100).
constexpr int screenWidth = 100;
constexpr int screenHeight = 200;
// Pixels are packed as red, green, blue, alpha from the highest byte down, so opaque black is
// 0x000000FF. This must match the camera's background colour set in SetUp, since the checks for
// "nothing drawn here" compare with it.
constexpr uint32_t background = 0x000000FF;
constexpr uint32_t red = 0xFF0000FF;
constexpr uint32_t blue = 0x0000FFFF;

// The fill goes straight into an attribute, so it must be an SVG colour such as "#ff0000". The
// square covers its whole view box, which leaves no transparent rim: a sprite showing it is
// coloured right up to its edges.
std::string Square(const char* fill) {
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>") +
           "<rect width='64' height='64' fill='" + fill + "'/></svg>";
}

// Built on first use and never changed afterwards. TestAssets hands out views into these strings,
// so the map has to outlive each renderer that reads from it, which a static does.
const std::map<std::string, std::string>& Pictures() {
    static const std::map<std::string, std::string> pictures = {
        {"Sprites/red.svg", Square("#ff0000")},
        {"Sprites/blue.svg", Square("#0000ff")},
        {"Sprites/white.svg", Square("#ffffff")},
        // Red above, blue below.
        {"Sprites/split.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
         "<rect width='64' height='32' fill='#ff0000'/><rect y='32' width='64' height='32' "
         "fill='#0000ff'/></svg>"},
        // Twice as wide as high.
        {"Sprites/wide.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32' viewBox='0 0 64 32'>"
         "<rect width='64' height='32' fill='#ff0000'/></svg>"},
    };
    return pictures;
}

// Stands in for asset files: a path is looked up in Pictures, and an unknown one gives nullopt.
// The view points into the map's own string; a view of a local copy would dangle once the lambda
// returned.
Engine::AssetSource TestAssets() {
    return [](const std::string& path) -> std::optional<std::string_view> {
        auto it = Pictures().find(path);
        if (it == Pictures().end()) return std::nullopt;
        return std::string_view(it->second);
    };
}

// The name alone picks the picture: "red" becomes "Sprites/red.svg", which must be a key of
// Pictures for the picture to be found. The size is set apart from the SVG's own 64 x 64, so one
// picture can be drawn at many sizes.
Engine::SpriteRef MakeSprite(const std::string& name, float width, float height) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->Name = name;
    sprite->Source = "Sprites/" + name + ".svg";
    sprite->Size = {width, height};
    return sprite;
}

// Channels within a few steps of the expected colour (blending rounds).
bool Close(uint32_t actual, uint32_t expected, int tolerance = 3) {
    // Starting at bit 8 skips the lowest byte, so alpha is not compared; only blue, green and red
    // are. For example, 0x7F0000FF is close to 0x800000FF because red differs by 1, within the
    // tolerance of 3.
    for (int shift = 8; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

// EXPECT_PRED2 calls its predicate with exactly two arguments, and default arguments are lost when
// a function is passed along as a value. This wrapper therefore supplies the default tolerance of
// Close.
bool Matches(uint32_t actual, uint32_t expected) {
    return Close(actual, expected);
}

// Eight digits and the closing null fit easily in the 16 characters. The leading zeros are kept so
// that each pair of digits is one channel in a failure message.
std::string Hex(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

// Needs a variable called renderer in scope, which the fixture provides. It is a macro so that a
// failure is reported at the test's own line, and the message adds the colours in hex because the
// predicate's own output shows the packed values in decimal. The coordinates are evaluated more
// than once, so they must have no side effects.
#define EXPECT_PIXEL(x, y, colour)                       \
    EXPECT_PRED2(Matches, renderer->Pixel(x, y), colour) \
        << "pixel (" << (x) << ", " << (y) << ") is " << Hex(renderer->Pixel(x, y)) << ", not " << Hex(colour)

// Sets up the same view for each test: an orthographic camera at the origin looking at 100 pixels
// per world unit, and a renderer of the same size as the screen. Tests that need another size or
// their own cache state make further renderers on the same world and leave this one idle.
class SdlRendererTest : public TestSupport::WorldTest {
protected:
    // The base set-up comes first because the camera is created in its world. The screen size is
    // set afresh each time, which also undoes the larger sizes some tests choose. A failed
    // assertion here is fatal, so GoogleTest skips the test body rather than drawing with an
    // invalid renderer.
    void SetUp() override {
        WorldTest::SetUp();
        Engine::Application::SetScreen(screenWidth, screenHeight);
        GameObject* eye = world->CreateGameObject("Main Camera");
        eye->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        camera = eye->AddComponent<Engine::Camera>();
        camera->SetOrthographicSize(1.0f);
        camera->SetBackgroundColor(Color::Black());
        renderer = std::make_unique<Engine::OffscreenRenderer>(screenWidth, screenHeight, TestAssets());
        ASSERT_TRUE(renderer->Valid()) << renderer->Error();
    }
    void TearDown() override {
        // The renderer goes before the base class takes down the world it has been drawing.
        renderer.reset();
        WorldTest::TearDown();
    }

    // At scale 1 a sprite of 20 pixels covers 20 screen pixels, since a world unit is 100 of them.
    // Position (0.3, 0.5) puts its centre at x = 50 + 30 = 80 and y = 100 - 50 = 50, because world
    // y points up while pixel rows count down.
    Engine::SpriteRenderer* AddSprite(const char* picture, Vector3 position, int order = 0, float pixels = 20.0f) {
        GameObject* go = world->CreateGameObject(picture);
        go->GetTransform()->SetPosition(position);
        auto* sprite = go->AddComponent<Engine::SpriteRenderer>();
        sprite->SetSprite(MakeSprite(picture, pixels, pixels));
        sprite->SetSortingOrder(order);
        return sprite;
    }

    // A canvas over the whole screen (1080 x 2160 canvas units at this screen's shape).
    GameObject* MakeCanvas() {
        GameObject* go = world->CreateGameObject("Canvas", nullptr, true);
        go->AddComponent<Engine::Canvas>();
        return go;
    }
    // Fills the whole parent, so under a canvas it covers the screen and a test can sample nearly
    // any pixel. Siblings are drawn in the order they are made, so the order of these calls
    // decides what lies on top.
    GameObject* Stretched(const char* name, GameObject* parent) {
        GameObject* go = world->CreateGameObject(name, parent->GetTransform(), true);
        go->GetRectTransform()->Stretch();
        return go;
    }
    // An image without a sprite draws as a plain rectangle of its colour, which lets the canvas
    // tests check layout and order without involving a picture.
    Engine::Image* ColourBlock(GameObject* go, Color colour) {
        auto* image = go->AddComponent<Engine::Image>();
        image->SetColor(colour);
        return image;
    }

    void Render() { renderer->Render(*world); }

    Engine::Camera* camera = nullptr;
    std::unique_ptr<Engine::OffscreenRenderer> renderer;
};

TEST_F(SdlRendererTest, SpritesLandWhereTheCameraSeesThem) {
    struct Case {
        const char* Name;
        Vector3 Position;
        Vector3 Scale;
        int X, Y;                // a pixel that must be red (row 0 at the top)
        int OutsideX, OutsideY;  // a pixel just outside the sprite
    };
    // A 20-pixel sprite at the centre covers rows 90 to 110, so row 85 is outside. At (0.3, 0.5)
    // it covers columns 70 to 90, so column 95 is outside. Scaled by 2 it covers rows 80 to 120:
    // row 82 turns red only if the scale is applied, and row 75 stays clear.
    const Case cases[] = {
        {"centre", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 50, 100, 50, 85},
        {"up and right", {0.3f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 80, 50, 95, 50},
        {"scaled up", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f}, 50, 82, 50, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::SpriteRenderer* sprite = AddSprite("red", c.Position);
        sprite->GetTransform()->SetLocalScale(c.Scale);
        Render();
        EXPECT_PIXEL(c.X, c.Y, red);
        EXPECT_PIXEL(c.OutsideX, c.OutsideY, background);
        EXPECT_PIXEL(2, 2, background);
        // Destroying the object and stepping the world clears the scene; a sprite left over would
        // still be drawn in the next case and could cover the pixels it expects to be background.
        GameObject::Destroy(sprite->GetGameObject());
        Step();
    }
}

TEST_F(SdlRendererTest, HigherSortingOrderDrawsInFrontAndTiesKeepHierarchyOrder) {
    struct Case {
        const char* Name;
        int FirstOrder, SecondOrder;  // the red sprite is made first, the blue one second
        uint32_t Front;
    };
    // Both sprites lie at the same place, so the centre pixel shows whichever was drawn last. The
    // negative pair checks that orders compare as signed numbers: -1 is above -3, so red stays in
    // front although blue was made later.
    const Case cases[] = {
        {"red higher", 2, 1, red},
        {"blue higher", 1, 2, blue},
        {"a tie: the later one", 5, 5, blue},
        {"negative orders", -1, -3, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::SpriteRenderer* first = AddSprite("red", {0.0f, 0.0f, 0.0f}, c.FirstOrder);
        Engine::SpriteRenderer* second = AddSprite("blue", {0.0f, 0.0f, 0.0f}, c.SecondOrder);
        Render();
        EXPECT_PIXEL(50, 100, c.Front);
        GameObject::Destroy(first->GetGameObject());
        GameObject::Destroy(second->GetGameObject());
        Step();
    }
}

TEST_F(SdlRendererTest, ColourTintsAndFadesTheSprite) {
    Engine::SpriteRenderer* sprite = AddSprite("white", {0.0f, 0.0f, 0.0f});
    sprite->SetColor({1.0f, 0.0f, 0.0f, 0.5f});
    Render();
    // White times the tint gives pure red, and at half alpha over black that is 255 x 0.5 = 127.5,
    // which is 0x80 within the tolerance.
    EXPECT_PIXEL(50, 100, 0x800000FF);
}

TEST_F(SdlRendererTest, TurnAboutXDrawsTheProjectedQuad) {
    // 60 degrees about the horizontal axis: the 20-pixel square shows 10 pixels high and keeps its width.
    Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
    // The cosine of 60 degrees is 0.5, so the square shrinks from rows 90 to 110 to rows 95 to
    // 105. Rows 92 and 108 would be red without the turn, while columns 42 and 58 show that the
    // width has not shrunk with the height.
    sprite->GetTransform()->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    Render();
    EXPECT_PIXEL(50, 97, red);
    EXPECT_PIXEL(50, 103, red);
    EXPECT_PIXEL(42, 100, red);
    EXPECT_PIXEL(58, 100, red);
    EXPECT_PIXEL(50, 92, background);
    EXPECT_PIXEL(50, 108, background);
}

TEST_F(SdlRendererTest, TurnAboutZRotatesTheSprite) {
    // A 20 x 20 square turned by 45 degrees reaches 14 pixels out along the axes, and leaves its old corners.
    Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
    // Half the diagonal is 10 x 1.414, about 14 pixels, so 12 pixels out along an axis is now
    // inside, where the upright square ended at 10. The point 9 across and 9 up was inside before
    // the turn; now 9 + 9 = 18 is more than 14, so it is outside.
    sprite->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    Render();
    EXPECT_PIXEL(50, 100 - 12, red);
    EXPECT_PIXEL(50 + 12, 100, red);
    EXPECT_PIXEL(50 + 9, 100 - 9, background);
}

// A turned picture of a thousand pixels (the new piece's rays on a large phone) is drawn whole: no dark wedges
// where the software triangle filler's arithmetic would wrap, and incremental drawing gives exactly the whole
// drawing while it turns.
TEST_F(SdlRendererTest, ALargeTurningPictureIsDrawnWholeAndIncrementallyExact) {
    constexpr int side = 1200;
    Engine::Application::SetScreen(side, side);  // a canvas of 1920 x 1920 units, 0.625 pixels each
    Engine::OffscreenRenderer whole(side, side, TestAssets());
    Engine::OffscreenRenderer incremental(side, side, TestAssets());
    ASSERT_TRUE(whole.Valid() && incremental.Valid());
    // Only this renderer draws incrementally. The other one serves as the reference, so both must
    // be given the same world state in each frame.
    incremental.Drawer().SetIncremental(true);
    GameObject* go = world->CreateGameObject("rays", MakeCanvas()->GetTransform(), true);
    go->GetRectTransform()->Place({0.5f, 0.5f}, {1600.0f, 1600.0f});  // 1000 x 1000 pixels
    go->AddComponent<Engine::Image>()->SetSprite(MakeSprite("white", 1600.0f, 1600.0f));
    constexpr uint32_t white = 0xFFFFFFFF;
    for (int frame = 0; frame < 12; ++frame) {
        // Twelve frames of 7.5 degrees run from 0 to 82.5, nearly the quarter turn after which a
        // square looks the same again.
        go->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 7.5f * static_cast<float>(frame)});
        Step();
        whole.Render(*world);
        incremental.Render(*world);
        int dark = 0;
        // Inside the circle the square covers at every angle.
        for (int y = side / 2 - 480; y <= side / 2 + 480; y += 5)
            for (int x = side / 2 - 480; x <= side / 2 + 480; x += 5) {
                const int dx = x - side / 2, dy = y - side / 2;
                // The square is 1000 pixels wide, so a circle of radius 500 about its centre is
                // covered at any angle. The radius of 480 keeps 20 pixels away from the smoothed
                // edges, and sampling each fifth pixel is dense enough to hit a missing wedge.
                if (dx * dx + dy * dy <= 480 * 480 && !Matches(whole.Pixel(x, y), white)) ++dark;
            }
        EXPECT_EQ(dark, 0) << "frame " << frame << ": points of the picture not drawn";
        int differing = 0;
        for (int y = 0; y < side && differing == 0; ++y)
            for (int x = 0; x < side; ++x)
                if (incremental.Pixel(x, y) != whole.Pixel(x, y)) {
                    // The comparison is exact and includes alpha, unlike EXPECT_PIXEL. The count
                    // and the break stop at the first difference, so a bad frame gives one message
                    // instead of up to 1.44 million.
                    ADD_FAILURE() << "frame " << frame << ": pixel (" << x << ", " << y << ") differs";
                    ++differing;
                    break;
                }
    }
}

// A popup over a board whose pieces come and go, a picture turning in the popup: the kept lower layers (the
// board, the backdrop, the panel) stay kept while the list of drawings under them grows and shrinks, so a frame
// recomposes them only where a piece came or went, not under the turning picture; and every frame is the whole
// drawing's, pixel for pixel.
TEST_F(SdlRendererTest, TheKeptLayersStayWhileDrawingsComeAndGoUnderThem) {
    constexpr int w = 400, h = 800;  // 0.37 pixels a canvas unit
    Engine::Application::SetScreen(w, h);
    Engine::OffscreenRenderer whole(w, h, TestAssets());
    Engine::OffscreenRenderer incremental(w, h, TestAssets());
    ASSERT_TRUE(whole.Valid() && incremental.Valid());
    incremental.Drawer().SetIncremental(true);
    // Creation order is drawing order here: board, pieces, half-transparent backdrop, panel,
    // turning picture. The pieces must come before the backdrop, because the test is about
    // drawings appearing and vanishing beneath layers that are kept.
    GameObject* canvas = MakeCanvas();
    ColourBlock(Stretched("board", canvas), Color{0.1f, 0.2f, 0.5f, 1.0f});
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 6; ++i) {
        GameObject* piece = world->CreateGameObject("piece", canvas->GetTransform(), true);
        // The six pieces stand in a row at 0.1 to 0.85 of the width and 0.92 of the height, above
        // the centred panel. They are seen only through the backdrop, so a piece that comes or
        // goes changes visible pixels away from the turning picture.
        piece->GetRectTransform()->Place({0.1f + 0.15f * static_cast<float>(i), 0.92f}, {100.0f, 100.0f});
        ColourBlock(piece, Color{0.9f, 0.6f, 0.2f, 1.0f});
        pieces.push_back(piece);
    }
    ColourBlock(Stretched("backdrop", canvas), Color{0.0f, 0.0f, 0.0f, 0.5f});
    GameObject* panel = world->CreateGameObject("panel", canvas->GetTransform(), true);
    panel->GetRectTransform()->Place({0.5f, 0.5f}, {800.0f, 1200.0f});
    ColourBlock(panel, Color{0.3f, 0.3f, 0.4f, 1.0f});
    GameObject* rays = world->CreateGameObject("rays", canvas->GetTransform(), true);
    rays->GetRectTransform()->Place({0.5f, 0.5f}, {700.0f, 700.0f});
    rays->AddComponent<Engine::Image>()->SetSprite(MakeSprite("split", 700.0f, 700.0f));
    int64_t recomposed = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Frame 0 shows one piece, frame 5 all six, and frame 6 one again. The list of drawings
        // thus grows by one at a time and then drops by five at once, which shifts the place of
        // each later drawing in both directions.
        for (size_t i = 0; i < pieces.size(); ++i) pieces[i]->SetActive(static_cast<int>(i) <= frame % 6);
        rays->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 3.0f * static_cast<float>(frame)});
        Step();
        whole.Render(*world);
        incremental.Render(*world);
        // The first ten frames are left out so that building the kept layers does not count.
        // Frames 10 to 39 remain, which is the 30 that the sum is divided by below.
        if (frame >= 10) recomposed += incremental.Drawer().Stats().BasePixels;
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x)
                if (incremental.Pixel(x, y) != whole.Pixel(x, y)) {
                    ADD_FAILURE() << "frame " << frame << ": pixel (" << x << ", " << y << ") differs";
                    same = false;
                }
    }
    // A piece is 37 x 37 pixels, the turning picture's box from 260 x 260 to 370 x 370, the screen 320,000
    // pixels: recomposing the base under the turning picture or past the pieces shows as a fifth of the screen a
    // frame or more. (When the turning picture lies within the panel, drawing from the panel up is cheaper than a
    // copy, and the kept layers are given up until it reaches past the panel again.)
    EXPECT_LT(recomposed / 30, w * h / 10) << "pixels of the kept layers recomposed a frame";
}

TEST_F(SdlRendererTest, TurnsAndNegativeScalesMirrorThePicture) {
    struct Case {
        const char* Name;
        Vector3 Euler;
        Vector3 Scale;
        uint32_t Top, Bottom;
    };
    // The picture is red above and blue below, so row 95 and row 105 tell which way up it is.
    // Mirroring in x must leave the rows as they are, since the picture is the same left and
    // right; the case checks that a quad with reversed winding is still drawn, as the half turn
    // about x does for one seen from behind.
    const Case cases[] = {
        {"upright", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, red, blue},
        {"half a turn about x", {180.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, blue, red},
        {"half a turn about z", {0.0f, 0.0f, 180.0f}, {1.0f, 1.0f, 1.0f}, blue, red},
        {"mirrored in y", {0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f}, blue, red},
        {"mirrored in x", {0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 1.0f}, red, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::SpriteRenderer* sprite = AddSprite("split", {0.0f, 0.0f, 0.0f});
        sprite->GetTransform()->SetLocalEulerAngles(c.Euler);
        sprite->GetTransform()->SetLocalScale(c.Scale);
        Render();
        EXPECT_PIXEL(50, 95, c.Top);
        EXPECT_PIXEL(50, 105, c.Bottom);
        GameObject::Destroy(sprite->GetGameObject());
        Step();
    }
}

TEST_F(SdlRendererTest, HiddenThingsDrawNothing) {
    struct Case {
        const char* Name;
        void (*Hide)(Engine::SpriteRenderer*);
    };
    // Each entry starts from a visible red sprite at the centre and takes away one condition for
    // drawing it. The lambdas capture nothing, so they convert to the plain function pointer in
    // Case. A position of x = 5 lands at pixel 50 + 500, far past the screen's 100 columns.
    const Case cases[] = {
        {"inactive object", [](Engine::SpriteRenderer* s) { s->GetGameObject()->SetActive(false); }},
        {"disabled renderer", [](Engine::SpriteRenderer* s) { s->SetEnabled(false); }},
        {"clear colour", [](Engine::SpriteRenderer* s) { s->SetColor(Color::Clear()); }},
        {"no sprite", [](Engine::SpriteRenderer* s) { s->SetSprite(nullptr); }},
        {"zero scale",
         [](Engine::SpriteRenderer* s) {
             s->GetTransform()->SetLocalScale({0.0f, 0.0f, 0.0f});
         }},
        {"off screen",
         [](Engine::SpriteRenderer* s) {
             s->GetTransform()->SetPosition({5.0f, 0.0f, 0.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
        c.Hide(sprite);
        Render();
        EXPECT_PIXEL(50, 100, background);
        GameObject::Destroy(sprite->GetGameObject());
        Step();
    }
}

TEST_F(SdlRendererTest, AMissingPictureShowsAsAColouredBlock) {
    // The name has no entry in Pictures, so the asset source returns nullopt for it. The colour of
    // the block is left open: the test asks only that it differs from the background, is the same
    // at two points, and ends where the sprite's size of 20 pixels does.
    AddSprite("not_drawn_yet", {0.0f, 0.0f, 0.0f});
    Render();
    EXPECT_NE(renderer->Pixel(50, 100), background);
    EXPECT_EQ(renderer->Pixel(50, 100), renderer->Pixel(45, 95));
    EXPECT_PIXEL(50, 80, background);
}

TEST_F(SdlRendererTest, TheCanvasDrawsOverTheWorld) {
    // An order of 1000 must still not lift a world sprite above the canvas. Row 108 lies below the
    // blue strip but within the sprite's rows 90 to 110, which shows that the sprite was drawn and
    // is only covered.
    AddSprite("red", {0.0f, 0.0f, 0.0f}, 1000);
    GameObject* cover = world->CreateGameObject("cover", MakeCanvas()->GetTransform(), true);
    cover->GetRectTransform()->Place({0.5f, 0.5f}, {960.0f, 96.0f});  // 10 pixels high across the middle
    ColourBlock(cover, Color{0.0f, 0.0f, 1.0f});
    Render();
    EXPECT_PIXEL(50, 100, blue);
    EXPECT_PIXEL(50, 108, red);
}

TEST_F(SdlRendererTest, FillAmountShowsPartOfTheImage) {
    using Fill = Engine::Image::FillMethod;
    struct Case {
        const char* Name;
        Fill Method;
        float Amount;
        std::vector<std::pair<int, int>> Shown, Hidden;
    };
    // Each pair is a pixel of the 100 x 200 screen, which the image fills. The radial fill starts
    // at the top and runs clockwise: a quarter shows the upper right only, and a half adds the
    // lower right. Column 45 and column 55 lie close on either side of the edge of the horizontal
    // half.
    const Case cases[] = {
        {"horizontal half: the left", Fill::Horizontal, 0.5f, {{10, 100}, {45, 20}}, {{55, 100}, {90, 180}}},
        {"vertical half: the bottom", Fill::Vertical, 0.5f, {{50, 110}, {10, 190}}, {{50, 90}, {90, 10}}},
        {"radial half: the right", Fill::Radial360, 0.5f, {{60, 20}, {90, 180}}, {{40, 20}, {10, 180}}},
        {"radial quarter: upper right", Fill::Radial360, 0.25f, {{75, 50}}, {{75, 150}, {25, 50}, {25, 150}}},
        {"none ignores the amount", Fill::None, 0.1f, {{10, 10}, {90, 190}}, {}},
        {"empty", Fill::Horizontal, 0.0f, {}, {{10, 100}, {90, 100}}},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* go = Stretched("fill", canvas);
        Engine::Image* image = ColourBlock(go, Color{1.0f, 0.0f, 0.0f});
        image->SetFillMethod(c.Method);
        image->SetFillAmount(c.Amount);
        Render();
        for (auto [x, y] : c.Shown) EXPECT_PIXEL(x, y, red);
        for (auto [x, y] : c.Hidden) EXPECT_PIXEL(x, y, background);
        // The same with a picture: the fill crops it rather than squeezing it.
        image->SetSprite(MakeSprite("red", 64, 64));
        // White leaves the picture's own colours as they are, so the red seen now comes from the
        // sprite and not from the tint used in the first pass.
        image->SetColor(Color::White());
        Render();
        for (auto [x, y] : c.Shown) EXPECT_PIXEL(x, y, red);
        for (auto [x, y] : c.Hidden) EXPECT_PIXEL(x, y, background);
        GameObject::Destroy(go);
        Step();
    }
}

TEST_F(SdlRendererTest, PreserveAspectFitsThePictureInsideTheRectangle) {
    GameObject* go = world->CreateGameObject("picture", MakeCanvas()->GetTransform(), true);
    // The canvas is 1080 units across the 100 pixels: a 100 x 100 pixel square at the centre.
    go->GetRectTransform()->Place({0.5f, 0.5f}, {1080.0f, 1080.0f});
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(MakeSprite("wide", 64, 32));
    image->SetPreserveAspect(true);
    Render();
    // 100 x 50 pixels: rows 75..125.
    EXPECT_PIXEL(50, 100, red);
    // Near the left edge and near the top of the fitted picture, so it has the full width. Rows 60
    // and 140 lie inside the rectangle's 50 to 150 but outside the picture, where a stretched one
    // would show red.
    EXPECT_PIXEL(5, 80, red);
    EXPECT_PIXEL(50, 60, background);
    EXPECT_PIXEL(50, 140, background);
}

TEST_F(SdlRendererTest, CanvasGroupsMultiplyTheirAlphaDownTheHierarchy) {
    struct Case {
        const char* Name;
        float Outer, Inner;
        bool InnerIgnoresParents;
        bool OuterEnabled;
        uint32_t Expected;
    };
    // The block's alpha is the product of the enabled groups above it: 0.5 x 0.5 = 0.25, and 255 x
    // 0.25 is about 64, or 0x40 of red over black. In the last two cases the outer alpha of 0
    // would hide the block, so red appears only if that group is really left out.
    const Case cases[] = {
        {"opaque", 1.0f, 1.0f, false, true, red},
        {"outer clear hides", 0.0f, 1.0f, false, true, background},
        {"inner clear hides", 1.0f, 0.0f, false, true, background},
        {"halves multiply", 0.5f, 0.5f, false, true, 0x400000FF},
        {"ignoring the parents", 0.0f, 1.0f, true, true, red},
        {"a disabled group counts for nothing", 0.0f, 1.0f, false, false, red},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* outer = Stretched("outer", canvas);
        auto* outerGroup = outer->AddComponent<Engine::CanvasGroup>();
        outerGroup->SetAlpha(c.Outer);
        outerGroup->SetEnabled(c.OuterEnabled);
        GameObject* inner = Stretched("inner", outer);
        auto* innerGroup = inner->AddComponent<Engine::CanvasGroup>();
        innerGroup->SetAlpha(c.Inner);
        innerGroup->SetIgnoreParentGroups(c.InnerIgnoresParents);
        ColourBlock(Stretched("block", inner), Color{1.0f, 0.0f, 0.0f});
        Render();
        EXPECT_PIXEL(50, 100, c.Expected);
        // Destroying the outer object takes the inner group and the block with it, and the canvas
        // stays for the next case.
        GameObject::Destroy(outer);
        Step();
    }
}

TEST_F(SdlRendererTest, InactiveAndDisabledElementsAreSkipped) {
    GameObject* canvas = MakeCanvas();
    GameObject* parent = Stretched("parent", canvas);
    Engine::Image* image = ColourBlock(Stretched("block", parent), Color{1.0f, 0.0f, 0.0f});
    image->SetEnabled(false);
    Render();
    EXPECT_PIXEL(50, 100, background);
    // Each switch is turned back on before the next one is turned off, so each black pixel is owed
    // to a single cause: the image, then its parent, then the canvas.
    image->SetEnabled(true);
    parent->SetActive(false);
    Render();
    EXPECT_PIXEL(50, 100, background);
    parent->SetActive(true);
    canvas->GetComponent<Engine::Canvas>()->SetEnabled(false);
    Render();
    EXPECT_PIXEL(50, 100, background);
}

TEST_F(SdlRendererTest, LaterSiblingsDrawOnTop) {
    GameObject* canvas = MakeCanvas();
    ColourBlock(Stretched("below", canvas), Color{1.0f, 0.0f, 0.0f});
    GameObject* above = Stretched("above", canvas);
    ColourBlock(above, Color{0.0f, 0.0f, 1.0f});
    Render();
    EXPECT_PIXEL(50, 100, blue);
    // Moves the blue block to the front of the sibling list, so it is drawn first and the red one
    // covers it. The second render also shows that a change of order alone, with no object
    // altered, reaches the picture.
    above->GetTransform()->SetSiblingIndex(0);
    Render();
    EXPECT_PIXEL(50, 100, red);
}

// Columns of the rows y0..y1 that hold any light pixel.
std::pair<int, int> InkColumns(const Engine::OffscreenRenderer& r, int y0, int y1) {
    // Returns the first and last lit column, or -1 for both when the rows are empty. The top row
    // y0 is included and y1 is not. "Light" is judged by the red byte alone, so red or white text
    // counts and blue text does not.
    int first = -1;
    int last = -1;
    for (int x = 0; x < r.Width(); ++x)
        for (int y = y0; y < y1; ++y)
            if (((r.Pixel(x, y) >> 24) & 0xFF) > 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(SdlRendererTest, TextIsAlignedInItsRectangle) {
    struct Case {
        const char* Name;
        Engine::Text::Alignment Alignment;
        int MinFirst, MaxFirst, MinLast, MaxLast;
    };
    // The limits are ranges because the width of the letters depends on the font. Only the side
    // the text is aligned to is held tightly: the left case must begin within columns 0 to 3, and
    // the right case must end within 96 to 99.
    const Case cases[] = {
        {"left", Engine::Text::Alignment::Left, 0, 3, 10, 60},
        {"centre", Engine::Text::Alignment::Center, 10, 45, 55, 90},
        {"right", Engine::Text::Alignment::Right, 40, 90, 96, 99},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* go = Stretched("label", canvas);
        auto* text = go->AddComponent<Engine::Text>();
        text->SetText("HIH");
        text->SetFontSize(192.0f);  // 20 pixels
        text->SetColor({1.0f, 0.0f, 0.0f});
        text->SetAlignment(c.Alignment);
        Render();
        const auto [first, last] = InkColumns(*renderer, 85, 115);
        EXPECT_GE(first, c.MinFirst);
        EXPECT_LE(first, c.MaxFirst);
        EXPECT_GE(last, c.MinLast);
        EXPECT_LE(last, c.MaxLast);
        // Nothing far above or below the middle: one line, centred vertically.
        EXPECT_EQ(InkColumns(*renderer, 0, 70).first, -1);
        EXPECT_EQ(InkColumns(*renderer, 130, 200).first, -1);
        GameObject::Destroy(go);
        Step();
    }
}

TEST_F(SdlRendererTest, LongTextWrapsToTheRectangleAndLineBreaksBreak) {
    struct Case {
        const char* Name;
        const char* Text;
    };
    // The first text has no line break and can only be split at its spaces, when it meets the edge
    // of the rectangle; the second is split at its newline character.
    const Case cases[] = {{"wrapped", "HIH HIH HIH HIH"}, {"broken", "HIH\nHIH"}};
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject* go = Stretched("label", canvas);
        auto* text = go->AddComponent<Engine::Text>();
        text->SetText(c.Text);
        text->SetFontSize(192.0f);
        text->SetColor({1.0f, 0.0f, 0.0f});
        Render();
        // Ink above and below the middle row, and within the width.
        EXPECT_NE(InkColumns(*renderer, 60, 98).first, -1);
        EXPECT_NE(InkColumns(*renderer, 102, 140).first, -1);
        GameObject::Destroy(go);
        Step();
    }
}

// A label that fits its box: its text shrinks to fit the rectangle, down to the floor size, and what still does
// not fit ends in an ellipsis. The box is the whole width (100 pixels) and 50 pixels high; the text is 20 pixels
// tall, its floor 10.
TEST_F(SdlRendererTest, AFittingLabelShrinksToItsFloorThenEndsInAnEllipsis) {
    const std::string words = "HIH HIH HIH HIH HIH HIH";
    std::string many;
    for (int i = 0; i < 30; ++i) many += "HIH ";
    // Each text is drawn twice, without and with fitting. The first flag makes sure that the long
    // texts do overflow when left alone, so that their fitting inside the box means something; the
    // second says whether fitting has to make a difference at all.
    const struct {
        const char* name;
        std::string text;
        bool overflowsUnfitted;  // without fitting the text leaves the box
        bool shrinks;            // fitted, it is drawn smaller than unfitted
    } cases[] = {
        {"short", "HIH", false, false},
        {"three lines", words, true, true},
        {"one long word", "HIHHIHHIHHIHHIHHIHHIHHIHHIH", true, true},
        {"many lines", many, true, true},
        {"rich text", "<color=#00ff00>HIH</color> HIH <size=150%>HIH</size> HIH HIH HIH", true, true},
    };
    GameObject* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::RectTransform* box[2];
        Engine::Text* label[2];
        // Index 0 is the unfitted label and index 1 the fitted one; they differ in nothing but the
        // call to SetFitToBox. Both lie in the same place, which does no harm because only their
        // sizes are read, not pixels.
        for (int fitted = 0; fitted < 2; ++fitted) {
            GameObject* go = world->CreateGameObject(fitted ? "fitted" : "unfitted", canvas->GetTransform(), true);
            box[fitted] = go->GetRectTransform();
            // Horizontally the anchors span the parent, so a size delta of 0 means the full width.
            // Vertically both anchors sit at the middle, so the delta is the height itself.
            box[fitted]->SetAnchorMin({0.0f, 0.5f});
            box[fitted]->SetAnchorMax({1.0f, 0.5f});
            box[fitted]->SetSizeDelta({0.0f, 480.0f});
            label[fitted] = go->AddComponent<Engine::Text>();
            label[fitted]->SetText(c.text);
            label[fitted]->SetFontSize(192.0f);
            label[fitted]->SetColor({1.0f, 0.0f, 0.0f});
            if (fitted) label[fitted]->SetFitToBox(96.0f);
        }
        Render();
        // The sizes describe what was drawn, so they are read after the render and while both
        // labels still exist.
        const auto unfitted = renderer->Drawer().DrawnTextSize(*label[0]);
        const auto fitted = renderer->Drawer().DrawnTextSize(*label[1]);
        EXPECT_EQ(unfitted.Width > 100 || unfitted.Height > 50, c.overflowsUnfitted)
            << unfitted.Width << " x " << unfitted.Height;
        EXPECT_GT(fitted.Width, 0);
        EXPECT_LE(fitted.Width, 100);
        EXPECT_LE(fitted.Height, 50);
        EXPECT_GE(fitted.Height, 10) << "never below the floor size";
        EXPECT_EQ(fitted.Height < unfitted.Height || fitted.Width < unfitted.Width, c.shrinks);
        if (!c.shrinks) {
            // A text that already fits must come out unchanged, so fitting may neither shrink it
            // nor stretch it towards the box.
            EXPECT_EQ(fitted.Width, unfitted.Width);
        }
        GameObject::Destroy(box[0]->GetGameObject());
        GameObject::Destroy(box[1]->GetGameObject());
        Step();
    }
}

TEST_F(SdlRendererTest, RichTextShowsColoursAndInlineSprites) {
    GameObject* go = Stretched("label", MakeCanvas());
    auto* text = go->AddComponent<Engine::Text>();
    text->SetText("<color=#0000FF>II</color><sprite=0>");
    text->SetFontSize(288.0f);  // 30 pixels
    // The index 0 here is the one that the text's sprite tag names. The picture is red and the
    // coloured letters are blue, so the two kinds of content can be told apart by colour.
    text->SetSpriteAsset(0, MakeSprite("red", 64, 64));
    Render();
    bool sawBlue = false;
    bool sawRed = false;
    for (int x = 0; x < screenWidth; ++x)
        for (int y = 80; y < 120; ++y) {
            // One matching pixel of each colour is enough. Letter edges are blended with the
            // background, so the search looks for a solid spot, and the tolerance of 8 is wider
            // than the usual 3.
            sawBlue = sawBlue || Close(renderer->Pixel(x, y), blue, 8);
            sawRed = sawRed || Close(renderer->Pixel(x, y), red, 8);
        }
    EXPECT_TRUE(sawBlue);
    EXPECT_TRUE(sawRed);
}

TEST_F(SdlRendererTest, WorldLabelsFadeWithTheirAlpha) {
    GameObject* go = world->CreateGameObject("label");
    auto* label = go->AddComponent<Engine::TextLabel>();
    label->SetText("HIH");
    label->SetFontSize(0.3f);  // 30 pixels
    label->SetColor({1.0f, 0.0f, 0.0f});
    Render();
    EXPECT_NE(InkColumns(*renderer, 90, 110).first, -1);
    label->SetAlpha(0.0f);
    Render();
    // The whole screen is searched, not just the label's rows, so a clear label must leave no
    // light pixel anywhere.
    EXPECT_EQ(InkColumns(*renderer, 0, screenHeight).first, -1);
}

TEST_F(SdlRendererTest, StillFramesRasteriseAndLayOutNothingAgain) {
    Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
    auto* text = Stretched("label", MakeCanvas())->AddComponent<Engine::Text>();
    text->SetText("12");
    Render();
    // This is a copy taken at that moment. The counters run on with later renders, and the checks
    // below compare against this snapshot: one raster for the sprite's picture and one layout for
    // the label.
    const auto first = renderer->Drawer().Stats();
    EXPECT_EQ(first.Rasters, 1);
    EXPECT_EQ(first.Layouts, 1);
    for (int i = 0; i < 5; ++i) Render();
    EXPECT_EQ(renderer->Drawer().Stats().Rasters, first.Rasters);
    EXPECT_EQ(renderer->Drawer().Stats().Layouts, first.Layouts);
    text->SetText("13");
    Render();
    // A changed text costs one new layout, and exactly one, so a layout is redone when it must be
    // and not more often.
    EXPECT_EQ(renderer->Drawer().Stats().Layouts, first.Layouts + 1);

    // A scale tween over a second rasterises a few buckets, not a raster per frame; a second run reuses them.
    auto tween = [&] {
        for (int i = 0; i <= 60; ++i) {
            // The sprite grows from 20 to 40 pixels over 61 frames. At most 10 new rasters are
            // allowed for that, so nearby sizes have to share one; the second run passes through
            // the same sizes and must add none.
            const float s = 1.0f + static_cast<float>(i) / 60.0f;
            sprite->GetTransform()->SetLocalScale({s, s, 1.0f});
            Render();
        }
    };
    tween();
    const int64_t afterTween = renderer->Drawer().Stats().Rasters;
    EXPECT_LE(afterTween - first.Rasters, 10);
    tween();
    EXPECT_EQ(renderer->Drawer().Stats().Rasters, afterTween);
}

TEST_F(SdlRendererTest, PrepareFindsTheFramesTheSameAsTheLastDrawnAndEveryChange) {
    Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
    auto* text = Stretched("label", MakeCanvas())->AddComponent<Engine::Text>();
    text->SetText("12");
    Engine::SdlRenderer& drawer = renderer->Drawer();
    // Prepare returns true when the frame differs from the last one drawn, and DrawPrepared then
    // draws it. The pair must be kept together: a frame that was reported as changed but not drawn
    // would leave nothing newer to compare with.
    ASSERT_TRUE(drawer.Prepare(*world)) << "the first frame";
    drawer.DrawPrepared();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(drawer.Prepare(*world)) << "a still frame " << i;

    // The changes build on each other and are not undone, so the order matters: the sprite has to
    // be moved, tinted and scaled while it is still enabled, because a change to a hidden sprite
    // would alter nothing in the frame. The last entry changes no object at all and only asks for
    // a full redraw.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"moved",
         [&] {
             sprite->GetTransform()->SetPosition({0.25f, 0.0f, 0.0f});
         }},
        {"tinted",
         [&] {
             sprite->SetColor({1.0f, 1.0f, 1.0f, 0.5f});
         }},
        {"scaled",
         [&] {
             sprite->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.0f});
         }},
        {"a new text", [&] { text->SetText("13"); }},
        {"hidden", [&] { sprite->SetEnabled(false); }},
        {"the backdrop",
         [&] {
             camera->SetBackgroundColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
         }},
        {"drawn whole again", [&] { drawer.Invalidate(); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_TRUE(drawer.Prepare(*world)) << c.what;
        drawer.DrawPrepared();
        EXPECT_FALSE(drawer.Prepare(*world)) << c.what << ", then still";
        // Found the same but not drawn: the next frame is still compared with the one drawn.
        EXPECT_FALSE(drawer.Prepare(*world)) << c.what << ", still twice";
    }
    // After the whole list the sprite is hidden and the camera's background is blue, so a corner
    // pixel shows the new backdrop.
    Render();
    EXPECT_PIXEL(10, 10, 0x0000FFFFu);
}

TEST_F(SdlRendererTest, UnusedTexturesAreDroppedAfterAWhile) {
    Engine::SpriteRenderer* sprite = AddSprite("red", {0.0f, 0.0f, 0.0f});
    Render();
    EXPECT_EQ(renderer->Drawer().Stats().CachedRasters, 1u);
    sprite->SetEnabled(false);
    // The 120 frames beyond the limit leave room, so the test does not depend on the exact frame
    // in which an unused raster is dropped. CachedRasters counts what is held now, unlike Rasters,
    // which counts what was ever made.
    for (int i = 0; i < Engine::SdlRenderer::EvictAfterFrames + 120; ++i) Render();
    EXPECT_EQ(renderer->Drawer().Stats().CachedRasters, 0u);
}

// Beyond the budget (none here) only what the frame drew stays: pictures, labels and translucent blocks shown for
// a frame and hidden go, what every frame draws is never made again, and one shown again after it went is made
// anew from its own picture.
TEST_F(SdlRendererTest, TexturesBeyondTheBudgetGoAndWhatEveryFrameDrawsStays) {
    struct Case {
        const char* Name;
        std::function<GameObject*(int n)> Make;  // the n-th of eight things shown one frame each
        int64_t RastersEach;
        int64_t LayoutsEach;
        std::function<void()> CheckFirst;  // the first one drawn again
    };
    GameObject* canvas = MakeCanvas();
    // The eight things of a case must differ from each other, or they would share a cached texture
    // and the counts would fall short. Pictures grow by a quarter each time, from 10 to about 48
    // pixels, labels get their number in the text, and blocks step their alpha from 0.3. The first
    // block shows 255 x 0.3 = 76.5 of red, which is 0x4D.
    const Case cases[] = {
        {"pictures",
         [&](int n) {
             return AddSprite("red", {0.0f, 0.0f, 0.0f}, 0, 10.0f * std::pow(1.25f, static_cast<float>(n)))
                 ->GetGameObject();
         },
         1, 0, [&] { EXPECT_PIXEL(50, 100, red); }},
        {"labels",
         [&](int n) {
             auto* text = Stretched("label", canvas)->AddComponent<Engine::Text>();
             text->SetText("label " + std::to_string(n));
             text->SetFontSize(192.0f);
             return text->GetGameObject();
         },
         0, 1, [&] { EXPECT_GE(InkColumns(*renderer, 85, 115).first, 0); }},
        {"translucent blocks",
         [&](int n) {
             GameObject* go = Stretched("block", canvas);
             ColourBlock(go, Color{1.0f, 0.0f, 0.0f, 0.3f + 0.05f * static_cast<float>(n)});
             return go;
         },
         0, 0, [&] { EXPECT_PIXEL(50, 100, 0x4D0000FFu); }},
    };
    // With nothing kept beyond what the frame needs, a texture has to go as soon as a frame does
    // without it. The blue sprite gives the steady amount to compare with; it sits around pixel
    // (15, 20), clear of the centre where the cases are checked.
    renderer->Drawer().SetKeptTextureBytes(0);
    AddSprite("blue", {-0.35f, 0.8f, 0.0f});  // drawn in every frame
    Render();
    const size_t steadyBytes = renderer->Drawer().Stats().CachedBytes;
    ASSERT_GT(steadyBytes, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = renderer->Drawer().Stats();
        std::vector<GameObject*> shown;
        for (int n = 0; n < 8; ++n) {
            shown.push_back(c.Make(n));
            Render();
            shown.back()->SetActive(false);
        }
        // The last thing was hidden after its own render, so one more frame is needed before its
        // texture can have gone and the bytes can be back at the steady amount.
        Render();
        const auto after = renderer->Drawer().Stats();
        EXPECT_EQ(after.CachedBytes, steadyBytes);
        EXPECT_EQ(after.Rasters - before.Rasters, 8 * c.RastersEach);
        // Had the blue sprite been rasterised again along the way, the raster count would exceed
        // eight times the case's share.
        EXPECT_EQ(after.Layouts - before.Layouts, 8 * c.LayoutsEach);

        // Its texture has gone by now, so showing it costs the same work as the first time.
        // CheckFirst then looks at the pixels, to catch a texture that was made again with the
        // content of another.
        shown.front()->SetActive(true);
        Render();
        EXPECT_EQ(renderer->Drawer().Stats().Rasters - after.Rasters, c.RastersEach);
        EXPECT_EQ(renderer->Drawer().Stats().Layouts - after.Layouts, c.LayoutsEach);
        c.CheckFirst();
        for (GameObject* go : shown) GameObject::Destroy(go);
        Step();
        // Draws once without the case's objects, so that the next case starts with only the steady
        // sprite cached.
        Render();
    }
}

TEST_F(SdlRendererTest, SavesThePictureAsAPng) {
    AddSprite("red", {0.0f, 0.0f, 0.0f});
    Render();
    const std::filesystem::path file = TestSupport::ScratchDir("sdl_renderer_test") / "shot.png";
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(renderer->SavePng(file.string(), error)) << error;
    std::ifstream in(file, std::ios::binary);
    // Enough for the 8-byte signature, the first chunk's 4-byte length and 4-byte type, and then
    // the width and the height of 4 bytes each, which therefore start at 16 and 20.
    std::string head(24, '\0');
    in.read(head.data(), 24);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    // The header chunk's width and height, big-endian.
    auto word = [&](size_t at) {
        // The casts matter where char is signed: a byte of 0x80 or more would become negative and
        // spoil the higher bits. The width of 100 is stored as 0, 0, 0, 0x64 and comes out as 100.
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(word(16), screenWidth);
    EXPECT_EQ(word(20), screenHeight);
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace

namespace {
// Describes what happens to the popup before the opening that is measured.
struct HiddenPopupCase {
    const char* Name;
    int HiddenFrames;  // after one opening and closing, frames the popup stays hidden before it opens again
    bool OpenedBefore;
};
}  // namespace

// A popup's pictures are made ahead while it is hidden, on the warming thread, at the size they have standing
// still: its opening (the panel growing from 0.8) rasterises nothing in a frame, the first one included, and so
// does one after it was hidden longer than unused rasters are kept.
TEST_F(SdlRendererTest, AHiddenPopupsPicturesAreMadeAheadOfItsOpening) {
    const HiddenPopupCase cases[] = {
        {"its first opening", 0, false},
        {"an opening after long hidden", Engine::SdlRenderer::EvictAfterFrames + 120, true},
    };
    for (const HiddenPopupCase& c : cases) {
        // A new renderer for each case, so that neither cached rasters nor counters carry over
        // from the one before.
        Engine::OffscreenRenderer drawer(screenWidth, screenHeight, TestAssets());
        ASSERT_TRUE(drawer.Valid());
        drawer.Drawer().SetIncremental(true);
        drawer.Drawer().SetWarming(true);
        GameObject* canvas = MakeCanvas();
        GameObject* popup = Stretched("popup", canvas);
        GameObject* panel = world->CreateGameObject("panel", popup->GetTransform(), true);
        panel->GetRectTransform()->Place({0.5f, 0.5f}, {800.0f, 1200.0f});
        panel->AddComponent<Engine::Image>()->SetSprite(MakeSprite("split", 800.0f, 1200.0f));
        popup->SetActive(false);
        const auto open = [&] {
            popup->SetActive(true);
            for (int frame = 0; frame < 32; ++frame) {
                // The scale rises from 0.8 in frame 0 to 1.0 in frame 11 and stays there for the
                // remaining 20 frames. The popup therefore passes through the growing sizes and
                // comes to rest, and neither part may rasterise in a frame.
                const float scale = 0.8f + 0.2f * std::min(1.0f, static_cast<float>(frame) / 11.0f);
                panel->GetTransform()->SetLocalScale({scale, scale, 1.0f});
                Step();
                drawer.Render(*world);
            }
        };
        // The world is still stepped and rendered while the popup is hidden, because those are the
        // frames in which its pictures can be found and prepared.
        const auto hide = [&](int frames) {
            popup->SetActive(false);
            for (int frame = 0; frame < frames; ++frame) {
                Step();
                drawer.Render(*world);
            }
        };
        if (c.OpenedBefore) open();
        // The two extra frames matter in the first case, where HiddenFrames is 0: without them the
        // popup would open without ever having been hidden during a render.
        hide(c.HiddenFrames + 2);
        // Waits for the background work, so the result does not depend on how fast the thread ran.
        // One more hidden frame follows before the counter is read, so that anything done in it is
        // not charged to the opening.
        drawer.Drawer().FinishWarming();
        hide(1);
        const int64_t before = drawer.Drawer().Stats().Rasters;
        open();
        EXPECT_EQ(drawer.Drawer().Stats().Rasters, before) << c.Name;
        // Shows that the pictures really came from the warming. Without this check, an unchanged
        // raster count alone could also mean that nothing had been drawn.
        EXPECT_GE(drawer.Drawer().Stats().WarmedRasters, 1) << c.Name;
        GameObject::Destroy(canvas);
        Step();
    }
}
