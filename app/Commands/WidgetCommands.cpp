/*
 * Answers the console commands that touch UI widgets by path or report what the game shows.
 * Console::Execute looks a command up in the table that WidgetCommands hands out, calls the
 * handler with the parsed arguments and prints the Json it returns; a thrown CommandError becomes
 * a failure answer. click, press and release play pointer frames into the running game, and state
 * first saves the board into the game's record, so these can change what later commands see. The
 * engine counts y from the bottom of the screen and the console from the top, so positions are
 * flipped with ScreenHeight() on the way out.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "app/Screenshot.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Render/Camera.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/PointerEventSystem.h"
#include "engine/UI/Text.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/HandPointer.h"
#include "game/MergeCamera.h"
#include "game/ThirdParties/AdsController.h"
#include "game/ThirdParties/CrossPromotionController.h"
#include "game/Tile.h"
#include "game/UI/Screens.h"
#include "game/UI/UIBoard.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/UI/OstrelButton.h"
#include "sdk/MobileAds/Sandbox.h"

// click, press, release, where, text, active, state, screenshot: the screens' widgets and what the game shows.
namespace App {

namespace {

using Ostrel::Games::Merge::Game;

// An active UI widget by path ("UIBoard/boxButton"), or an error saying why not.
Engine::GameObject* FindWidget(const std::string& path) {
    // Find gives null for a hidden object as well as for a missing one, so both get the same
    // error.
    Engine::GameObject* widget = Engine::GameObject::Find(path);
    if (!widget) throw CommandError("no active object at " + Quote(path));
    // WidgetCentre uses the rectangle without a check, so an object lacking one has to be refused
    // here.
    if (!widget->GetRectTransform()) throw CommandError(Quote(path) + " is not on the UI canvas");
    return widget;
}

// The widget's centre in screen pixels, origin top-left.
Engine::Vector2 WidgetCentre(Engine::GameObject* widget) {
    Engine::Vector3 corners[4];
    widget->GetRectTransform()->WorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even of a turned
    // widget: (100, 40) and (300, 120) give (200, 80).
    Engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    // Without a canvas above the widget, the corners are taken as screen pixels already.
    if (const Engine::Canvas* canvas = widget->GetComponentInParent<Engine::Canvas>())
        centre = canvas->CanvasToScreen(centre);
    // Flips y to the console's origin: on a screen 1000 high, a centre at 80 from the bottom is
    // answered as 920.
    return {centre.x, static_cast<float>(Engine::Application::ScreenHeight()) - centre.y};
}

// Serves click, press and release, which differ only in the pointer frames they run; the command
// word tells them apart.
Json Widget(Console& console, const ConsoleArgs& args) {
    const std::string& command = args.Command();
    args.Expect(1, 1, command == "click" ? "click PATH" : command == "press" ? "press PATH" : "release PATH");
    Engine::GameObject* widget = FindWidget(args.Word(0));
    // Taken once, before any frame, because the touch may move or destroy the widget; all the
    // frames and the answer use this same point.
    const Engine::Vector2 p = WidgetCentre(widget);
    // What a finger there would touch, seen before the touch changes anything.
    const Engine::GameObject* hit =
        console.GetSession().Events().RaycastAt({p.x, static_cast<float>(Engine::Application::ScreenHeight()) - p.y});
    // Named now: the click may load a scene, and the object goes with the old one.
    const Json hitName = hit ? Json(hit->Name()) : Json(nullptr);
    // A click runs two frames, down and then up, so the game sees both states. A press runs just
    // the first and leaves the pointer down until something releases it.
    if (command == "click" || command == "press") console.PointerFrame(p.x, p.y, true);
    if (command == "click" || command == "release") console.PointerFrame(p.x, p.y, false);
    // Read after the pointer frames, so the frame number includes them.
    Json answer = console.FrameInfo();
    answer["x"] = p.x;
    answer["y"] = p.y;
    answer["hit"] = hitName;
    return answer;
}

Json TextCommand(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "text PATH");
    // No canvas rectangle is asked for here, unlike in FindWidget, because a TextLabel is read as
    // well.
    Engine::GameObject* target = Engine::GameObject::Find(args.Word(0));
    if (!target) throw CommandError("no active object at " + Quote(args.Word(0)));
    Json answer = Ok();
    // The object's own labels come before those of its children, so a child's caption is used just
    // when the object carries neither kind itself.
    if (const auto* label = target->GetComponent<Engine::Text>()) {
        answer["text"] = label->GetText();
    } else if (const auto* worldLabel = target->GetComponent<Engine::TextLabel>()) {
        answer["text"] = worldLabel->Text();
    } else if (const auto* child = target->GetComponentInChildren<Engine::Text>()) {
        // A button's caption sits on a child.
        answer["text"] = child->GetText();
    } else {
        // Also reached when the only label below the object is a TextLabel, since children are
        // searched for Text alone.
        throw CommandError(Quote(args.Word(0)) + " has no text label");
    }
    return answer;
}

// An object by path as GameObject::Find reads it, but hidden ones too: the first root of that name
// (breadth first), then each further step anywhere below the last.
Engine::GameObject* FindIncludingInactive(std::string_view path) {
    Engine::World* world = Engine::World::Current();
    // No world or an empty path counts as not found; the callers turn the null into an error.
    if (!world || path.empty()) return nullptr;
    // "UIBoard/boxButton" has its slash at 7, so first is "UIBoard" and rest is "boxButton". With
    // no slash, first is the whole path.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // npos has to be tested, because npos + 1 wraps to 0 and rest would become the whole path
    // again.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::deque<Engine::Transform*> queue;
    // The search starts from the live roots of every loaded scene, in scene order, whether they
    // are active or not.
    for (const auto& scene : world->Scenes())
        if (scene->IsLoaded())
            for (Engine::GameObject* root : scene->RootObjects())
                if (!root->IsDestroyed()) queue.push_back(root->GetTransform());
    // Taking from the front and adding children at the back visits shallower objects first, so the
    // match nearest the roots is tried first.
    while (!queue.empty()) {
        Engine::Transform* t = queue.front();
        queue.pop_front();
        if (t->GetGameObject()->Name() == first) {
            Engine::Transform* current = t;
            std::string_view remaining = rest;
            // Follows the remaining steps below this candidate. A step that finds nothing makes
            // current null and ends the walk; an empty rest accepts the candidate itself.
            while (current && !remaining.empty()) {
                const size_t s = remaining.find('/');
                const std::string_view step = remaining.substr(0, s);
                remaining = s == std::string_view::npos ? std::string_view{} : remaining.substr(s + 1);
                // Empty steps are skipped, so "A//B" and "A/B/" both read as "A/B".
                if (!step.empty()) current = current->FindDeep(step);
            }
            // When the later steps fail, the search goes on, since another object of the same name
            // may have the wanted descendant.
            if (current) return current->GetGameObject();
        }
        // Children are queued even below a candidate that failed, so a deeper object of the same
        // name still gets its turn.
        for (Engine::Transform* child : t->Children()) queue.push_back(child);
    }
    return nullptr;
}

// The widget's rectangle in screen pixels (top-left corner and size; the bounds of its corners when turned)
// and whether it is shown; a hidden widget answers too, with the rectangle it would have. Nothing runs.
Json WhereCommand(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "where PATH");
    // Hidden objects are accepted on purpose; the answer's "shown" tells them from visible ones.
    Engine::GameObject* target = FindIncludingInactive(args.Word(0));
    if (!target) throw CommandError("no object at " + Quote(args.Word(0)));
    const Engine::RectTransform* rect = target->GetRectTransform();
    if (!rect) throw CommandError(Quote(args.Word(0)) + " is not on the UI canvas");
    Engine::Vector3 corners[4];
    rect->WorldCorners(corners);
    const Engine::Canvas* canvas = target->GetComponentInParent<Engine::Canvas>();
    const float screenHeight = static_cast<float>(Engine::Application::ScreenHeight());
    // Starting from the infinities lets the first corner set all four bounds, wherever it lies.
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    // All four corners are needed, because on a turned widget any of them can be the outermost.
    for (const Engine::Vector3& corner : corners) {
        Engine::Vector2 p{corner.x, corner.y};
        if (canvas) p = canvas->CanvasToScreen(p);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        // Flipping y swaps the roles of high and low: on a screen 1000 high, corners at 700 and
        // 900 from the bottom give top 100, bottom 300 and so a height of 200.
        top = std::min(top, screenHeight - p.y);
        bottom = std::max(bottom, screenHeight - p.y);
    }
    Json answer = Ok();
    answer["x"] = left;
    answer["y"] = top;
    answer["w"] = right - left;
    answer["h"] = bottom - top;
    answer["shown"] = target->ActiveInHierarchy();
    return answer;
}

// Every shown button's touch area (its rectangle grown by its picture's touch margin), in screen pixels.
void CollectTouchTargets(const Engine::Canvas& canvas, const Engine::Transform& t, const std::string& path, Json& out) {
    const Engine::GameObject* go = t.GetGameObject();
    // Leaves out the whole branch, as nothing below an inactive object can be active in the
    // hierarchy.
    if (!go->ActiveInHierarchy()) return;
    const auto* image = go->GetComponent<Engine::Image>();
    // The button and its picture must sit on the same object, and the picture must take raycasts;
    // otherwise no target is listed for it.
    if (go->GetComponent<Ostrel::UI::OstrelButton>() && image && image->RaycastTarget()) {
        // The margin is added in the widget's own space, before the transform, so it scales
        // together with the widget.
        const Engine::Rect r = go->GetRectTransform()->LocalRectInSelf().Grown(image->TouchMargin());
        float left = INFINITY, right = -INFINITY, low = INFINITY, high = -INFINITY;
        // Two opposite corners are enough for the extents as long as the button is not turned on
        // the screen.
        for (const Engine::Vector2 corner : {Engine::Vector2{r.x, r.y}, Engine::Vector2{r.XMax(), r.YMax()}}) {
            const Engine::Vector3 world = t.TransformPoint({corner.x, corner.y, 0.0f});
            const Engine::Vector2 p = canvas.CanvasToScreen({world.x, world.y});
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // Only sizes are reported, so y needs no flip: a height is the same from either edge.
        out.push_back(Json{{"path", path}, {"w", right - left}, {"h", high - low}});
    }
    // Children are visited whether or not this object was listed, and each name extends the path.
    for (const Engine::Transform* child : t.Children())
        CollectTouchTargets(canvas, *child, path + "/" + child->GetGameObject()->Name(), out);
}

Json TouchTargetsCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "touch-targets");
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::InDrawOrder(canvases);
    // Stays an empty array, not null, when nothing qualifies. Paths begin at a canvas's direct
    // children and leave out the canvas's own name.
    Json targets = Json::array();
    for (const Engine::Canvas* canvas : canvases)
        for (const Engine::Transform* root : canvas->GetTransform()->Children())
            CollectTouchTargets(*canvas, *root, root->GetGameObject()->Name(), targets);
    Json answer = Ok();
    answer["targets"] = std::move(targets);
    return answer;
}

Json ActiveCommand(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "active PATH");
    const Engine::GameObject* target = FindIncludingInactive(args.Word(0));
    if (!target) throw CommandError("no object at " + Quote(args.Word(0)));
    Json answer = Ok();
    answer["path"] = args.Word(0);
    // The two flags differ when an ancestor is off: a panel that is on under a hidden parent has
    // "activeSelf" true and "active" false.
    answer["active"] = target->ActiveInHierarchy();
    answer["activeSelf"] = target->ActiveSelf();
    return answer;
}

Json OverflowingTextsCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "overflowing-texts");
    std::vector<OverflowingText> texts;
    std::string error;
    // False means the check itself failed, with the reason in error. Finding no such text is a
    // success and answers an empty list.
    if (!FindOverflowingTexts(texts, error)) throw CommandError("overflowing-texts: " + error);
    Json list = Json::array();
    for (const OverflowingText& t : texts)
        list.push_back(
            Json{{"path", t.Path}, {"drawn", {t.DrawnWidth, t.DrawnHeight}}, {"box", {t.BoxWidth, t.BoxHeight}}});
    Json answer = Ok();
    answer["texts"] = std::move(list);
    return answer;
}

Json TextContrastCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "text-contrast");
    std::vector<TextContrast> texts;
    std::string error;
    // As with overflowing-texts, a failed measurement is an error, while an empty result is a
    // normal answer.
    if (!MeasureTextContrast(texts, error)) throw CommandError("text-contrast: " + error);
    Json list = Json::array();
    for (const TextContrast& t : texts) list.push_back(Json{{"path", t.Path}, {"ratio", t.Ratio}});
    Json answer = Ok();
    answer["texts"] = std::move(list);
    return answer;
}

Json ScreenshotCommand(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "screenshot FILE");
    std::string error;
    // Throws before the answer is built, so a file is named in an ok answer only after
    // TakeScreenshot has reported success.
    if (!TakeScreenshot(std::string(args.Rest()), error)) throw CommandError("screenshot: " + error);
    Json answer = Ok();
    answer["file"] = std::string(args.Rest());
    answer["width"] = Engine::Application::ScreenWidth();
    answer["height"] = Engine::Application::ScreenHeight();
    return answer;
}

// The screen the game lays itself out for and its safe area, from the top-left corner as every answer.
Json ScreenCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "screen");
    const float height = static_cast<float>(Engine::Application::ScreenHeight());
    const Engine::Rect safe = Engine::Application::SafeArea();
    Json answer = Ok();
    answer["width"] = Engine::Application::ScreenWidth();
    answer["height"] = Engine::Application::ScreenHeight();
    // The top edge is what remains above the area: with a screen 2000 high and a safe area
    // starting 60 from the bottom and 1840 high, y is 2000 - 60 - 1840 = 100.
    answer["safe"] = Json{{"x", safe.x}, {"y", height - safe.y - safe.height}, {"w", safe.width}, {"h", safe.height}};
    return answer;
}

// ---- state ---------------------------------------------------------------------------------

// Which HUD elements are shown, and the box button's fill.
Json HudState(const Ostrel::Games::Merge::UIBoard* hud) {
    // With no HUD the whole entry is null, which a reader can tell from a HUD whose elements are
    // all hidden.
    if (!hud) return nullptr;
    // An element that is not set counts as not shown, so the fields below need no null checks of
    // their own.
    auto shown = [](const Engine::GameObject* element) { return element && element->ActiveInHierarchy(); };
    return Json{
        {"header", shown(hud->headerObject)},
        {"settings", shown(hud->settingsObject)},
        {"achievements", shown(hud->achievementsObject)},
        {"achievementsCallToAction", shown(hud->achievementsCallToActionObject)},
        {"box", shown(hud->boxObject)},
        {"boxFull", shown(hud->boxFullObject)},
        {"boxFill", hud->boxImage ? Json(hud->boxImage->FillAmount()) : Json(nullptr)},
        {"shopButton", shown(hud->shopButtonObject)},
        {"shopCallToAction", shown(hud->shopCallToActionObject)},
        {"removeButton", shown(hud->removeButtonObject)},
        {"doubleProductionActive", shown(hud->doubleProductionActiveBackground)},
        {"logo", shown(hud->logoObject)},
        {"handPointer", hud->handPointer && hud->handPointer->GetGameObject()->ActiveInHierarchy()},
    };
}

// Null means there is no such label; an empty string means the label exists and shows nothing.
Json OptionalText(const Engine::Text* text) {
    return text ? Json(text->GetText()) : Json(nullptr);
}

// The screens over the HUD that are showing, in the order they are registered.
Json OpenScreens() {
    Json open = Json::array();
    for (const Ostrel::Games::Merge::ScreenEntry& screen : Ostrel::Games::Merge::Screens())
        if (screen.Shown()) open.push_back(screen.name);
    return open;
}

// The promotion record in force, whether its picture has arrived, and where the record came from.
Json CrossPromoState() {
    using Ostrel::Games::Merge::CrossPromotionController;
    // The texture itself is not sent; "picture" says just whether the pointer is set.
    const auto& info = CrossPromotionController::CrossPromo();
    return Json{{"gameName", info.gameName},
                {"imageURL", info.imageURL},
                {"gameID", info.gameID},
                {"URL", info.URL()},
                {"picture", info.imageTexture != nullptr},
                {"origin", CrossPromotionController::Origin()}};
}

// The advertising as the player meets it: what the network shows (from its read-out) and the controller's
// records of the banner, the interstitial and each rewarded zone.
Json AdsState(const Ostrel::Games::Merge::AdsController& ads) {
    // One snapshot serves all the network fields below, so they describe the same moment. A key
    // missing from it makes at() throw, which Console::Execute answers as an internal error.
    const Json network = Sdk::MobileAds::Sandbox::StateJson();
    // Begins as an object so that having no zones gives {} and not null.
    Json zones = Json::object();
    for (const auto& [id, info] : ads.Rewardeds()) {
        zones[id] = Json{
            {"IsLoaded", info.IsLoaded},
            {"ShowOnFetched", info.ShowOnFetched},
            {"ShouldFetch", info.ShouldFetch},
            {"ShouldGiveReward", info.ShouldGiveReward},
            {"LastTimeFetched", info.LastTimeFetched},
        };
    }
    return Json{
        {"showing", network.at("showing")},
        {"banner",
         Json{{"loaded", network.at("banner").at("loaded")}, {"visible", network.at("banner").at("visible")}}},
        {"consent", Json{{"status", network.at("consent").at("status")},
                         {"formShowing", network.at("consent").at("formShowing")}}},
        {"zones", zones},
        {"interstitialLoaded", ads.InterstitialLoaded()},
        {"lastTimeInterstitialShowed", ads.LastTimeInterstitialShowed()},
    };
}

Json State(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "state");
    Game& game = RunningGame();
    const Ostrel::Games::Merge::Board& board = *game.board;
    // The board keeps its contents in its tiles; the record holds them only once saved into it.
    game.board->SaveData();

    Json answer = Ok();
    // Written to text and parsed again, so that the record nests in the answer as an object and
    // not as one long string.
    answer["gameData"] = Json::parse(ToJsonText(game.Data()));

    Json tiles = Json::array();
    // These codes come from the record and are current only because of the save above.
    for (const int16_t code : game.Data().Board.Tiles) tiles.push_back(code);
    // Visibility comes from the live tile objects instead, in the order of their index on the
    // board.
    Json shown = Json::array();
    for (int i = 0; i < board.GetTilesCount(); ++i)
        shown.push_back(board.GetTile(i)->GetGameObject()->ActiveInHierarchy());
    answer["board"] = Json{
        {"tiles", tiles},
        {"shown", shown},
        {"TilesFull", board.TilesFull()},
        {"CanMerge", board.CanMerge()},
        {"CoinsProduction", board.CoinsProduction()},
        {"MinX", board.MinX()},
        {"MaxX", board.MaxX()},
        {"MinY", board.MinY()},
        {"MaxY", board.MaxY()},
    };

    // Either the game's camera object or the engine camera behind it may be absent; both cases
    // answer null.
    const Engine::Camera* camera = game.camera ? game.camera->Camera() : nullptr;
    if (camera) {
        const Engine::Vector3 p = camera->GetTransform()->Position();
        answer["camera"] = Json{{"size", camera->OrthographicSize()}, {"x", p.x}, {"y", p.y}, {"z", p.z}};
    } else {
        answer["camera"] = nullptr;
    }

    // May be null, so each label below is guarded, and HudState accepts the null itself.
    const Ostrel::Games::Merge::UIBoard* hud = game.uiBoard;
    answer["texts"] = Json{
        {"money", OptionalText(hud ? hud->moneyText : nullptr)},
        {"production", OptionalText(hud ? hud->moneyProductionText : nullptr)},
        {"level", OptionalText(hud ? hud->levelText : nullptr)},
        {"progress", OptionalText(hud ? hud->levelProgressText : nullptr)},
    };
    answer["popups"] = OpenScreens();
    answer["hud"] = HudState(hud);
    answer["crossPromo"] = CrossPromoState();
    answer["ads"] = AdsState(Game::Ads());
    answer["dialogs"] = DialogsState();
    answer["accessibility"] = Json{
        {"reducedMotion", Game::ReducedMotion()},
        {"devicePrefersReducedMotion", Engine::Application::PrefersReducedMotion()},
        {"canVibrate", Engine::Application::CanVibrate()},
        {"vibrations", Engine::Application::Vibrations()},
    };
    return answer;
}

// Names are matched exactly, and the handlers sharing an entry's function read the command word to
// tell which was meant. Console::Execute takes the first match over its groups, so a name already
// used by an earlier group would never reach this table.
constexpr ConsoleCommand commands[] = {
    {"click", Widget},
    {"press", Widget},
    {"release", Widget},
    {"where", WhereCommand},
    {"text", TextCommand},
    {"active", ActiveCommand},
    {"state", State},
    {"screenshot", ScreenshotCommand},
    {"screen", ScreenCommand},
    {"overflowing-texts", OverflowingTextsCommand},
    {"touch-targets", TouchTargetsCommand},
    {"text-contrast", TextContrastCommand},
};

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const ConsoleCommand> WidgetCommands() {
    return commands;
}

}  // namespace App
