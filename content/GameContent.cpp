/*
 * Builds the game's whole content from the built-in JSON files on the first call to Get or
 * ForTuning, and gives later callers the same object. Load goes file by file: strings, pieces with
 * the sprites, curves, advertising, achievements, economy, and at the end the sounds and
 * templates. A missing file, a missing key or a number out of the economy's range throws out of
 * that first call, so no caller receives half-filled content.
 */
#include "content/GameContent.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/ContentData.h"
#include "content/EconomyReader.h"
#include "content/SoundBank.h"
#include "content/Templates.h"
#include "engine/Core/Application.h"

namespace Content {

using nlohmann::json;
namespace Merge = Ostrel::Games::Merge;

namespace {
// The data files are ours and built in: a broken one is a build mistake, reported loudly.
json Read(const char* name) {
    // The text is only a view of the built-in data; parsing copies what it needs into the returned
    // document. Text that is not valid JSON throws from the parser, a missing file from the line
    // below.
    auto text = ContentData(name);
    if (!text) throw std::runtime_error(std::string("content data file missing: ") + name);
    return json::parse(*text);
}

// Replaces the first {version} only, and returns a text without one unchanged. With version 1.4.0,
// "v{version}" becomes "v1.4.0".
std::string WithVersion(std::string text) {
    constexpr std::string_view field = "{version}";
    if (const size_t at = text.find(field); at != std::string::npos)
        text.replace(at, field.size(), Engine::Application::Version());
    return text;
}

// Each key is a list of at least four numbers, passed on in the file's order. A shorter key
// throws; entries after the fourth are ignored.
Engine::AnimationCurve Curve(const json& keys) {
    std::vector<Engine::Keyframe> frames;
    for (const auto& k : keys)
        frames.push_back({k.at(0).get<float>(), k.at(1).get<float>(), k.at(2).get<float>(), k.at(3).get<float>()});
    return Engine::AnimationCurve(frames);
}

Merge::ThirdpartiesConfig::AdsConfig Ads(const json& j) {
    Merge::ThirdpartiesConfig::AdsConfig c;
    c.AppId = j.at("AppId");
    c.BannerId = j.at("BannerId");
    c.InterstitialId = j.at("InterstitialId");
    // The zone table decides which keys are read, so a zone added there needs its unitField in the
    // test, Android and iOS groups alike. Load reads all three whatever useTestAds says, and a key
    // missing from one of them stops the load.
    for (const Merge::RewardedZoneDef& zone : Merge::RewardedZones)
        c.Rewarded(zone.zone) = j.at(std::string(zone.unitField));
    return c;
}

Merge::AchievementDef Achievement(const json& j) {
    Merge::AchievementDef d;
    d.Name = j.at("Name");
    d.Description = j.at("Description");
    // Milestones and rewards pair up by index. A list with fewer than three entries throws, and a
    // fourth entry would be ignored.
    for (size_t i = 0; i < 3; ++i) {
        d.Milestones[i] = j.at("Milestones").at(i);
        d.Rewards[i] = j.at("Rewards").at(i);
    }
    return d;
}

GameContent Load() {
    GameContent c;
    const json strings = Read("strings.json");
    c.strings.TutorialIntroHeader = strings.at("TutorialIntroHeader");
    c.strings.TutorialIntroInfo = strings.at("TutorialIntroInfo");
    c.strings.TutorialIntroTap = strings.at("TutorialIntroTap");
    c.strings.TutorialDropBox1 = strings.at("TutorialDropBox1");
    c.strings.TutorialDropBox2 = strings.at("TutorialDropBox2");
    c.strings.TutorialAcceptNewPiecePopup = strings.at("TutorialAcceptNewPiecePopup");
    c.strings.NewPieceHeader = strings.at("NewPieceHeader");
    // The version line names the build's own version, the one --version prints.
    c.strings.VersionCodeString = WithVersion(strings.at("VersionCodeString"));

    const json pieces = Read("pieces.json");
    const float offset = pieces.at("offsetY");
    const auto& names = pieces.at("names");
    // The index in names is the piece's level, and it also picks the picture: level 7 gives
    // piece_07. Level 0 has no picture but still takes a slot, so that sprites.pieces can be
    // indexed by level without an offset. Inserting a name in the middle would shift every later
    // level to another picture.
    for (size_t level = 0; level < names.size(); ++level) {
        char file[32];
        std::snprintf(file, sizeof file, "piece_%02zu", level);
        c.sprites.pieces.push_back(
            {level == 0 ? nullptr : MakeSprite(file, 90, 90), names[level].get<std::string>(), offset});
    }
    // The three boxes share one picture size, but each has its own vertical offset, unlike the
    // pieces, which share one.
    auto box = [&](const char* key) {
        const auto& b = pieces.at("boxes").at(key);
        return Merge::SpriteRefs::Box{MakeSprite(b.at("sprite"), 80, 92), b.at("offsetY").get<float>()};
    };
    c.sprites.boxNormal = box("normal");
    c.sprites.boxShop = box("shop");
    c.sprites.boxSurprise = box("surprise");
    c.sprites.tileA = MakeSprite("tile_a", 100, 100);
    c.sprites.tileB = MakeSprite("tile_b", 100, 100);
    c.sprites.highlight = MakeSprite("tile_highlight", 100, 100);
    c.sprites.highlightMarked = MakeSprite("tile_highlight_marked", 100, 100);
    c.sprites.pieceBadge = MakeSprite("piece_badge", 38, 38);
    c.sprites.shopUnknownPiece = MakeSprite("piece_unknown", 90, 90);
    c.sprites.medals = {MakeSprite("medal_1", 96, 96), MakeSprite("medal_2", 96, 96), MakeSprite("medal_3", 96, 96)};
    c.sprites.hand = MakeSprite("hand", 120, 120);
    c.sprites.coin = MakeSprite("coin", 64, 64);
    c.sprites.crossPromo = MakeSprite("promo_skygarden", 340, 204);

    const json curves = Read("curves.json");
    c.curves.boxFalling = Curve(curves.at("boxFalling"));
    c.curves.boxDespawning = Curve(curves.at("boxDespawning"));
    c.curves.pieceProduceCoins = Curve(curves.at("pieceProduceCoins"));
    c.curves.pieceIncreaseLevel = Curve(curves.at("pieceIncreaseLevel"));
    c.curves.buttonClicked = Curve(curves.at("buttonClicked"));

    const json ads = Read("thirdparties.json");
    c.thirdparties.useTestAds = ads.at("useTestAds");
    c.thirdparties.testAds = Ads(ads.at("testAds"));
    c.thirdparties.androidAds = Ads(ads.at("androidAds"));
    c.thirdparties.iosAds = Ads(ads.at("iosAds"));
    c.thirdparties.privacyPolicyUrl = ads.at("privacyPolicyUrl");
    c.thirdparties.iosAppStoreId = ads.at("iosAppStoreId");
    c.thirdparties.storeUrl = ads.at("storeUrl");
    c.thirdparties.storeWebUrl = ads.at("storeWebUrl");

    const json achievements = Read("achievements.json");
    c.achievements.discoverNewPieces = Achievement(achievements.at("discoverNewPieces"));
    c.achievements.reachLevel = Achievement(achievements.at("reachLevel"));
    c.achievements.buyPieces = Achievement(achievements.at("buyPieces"));
    c.achievements.doMerges = Achievement(achievements.at("doMerges"));
    c.achievements.tapBox = Achievement(achievements.at("tapBox"));
    c.achievements.openBoxes = Achievement(achievements.at("openBoxes"));
    c.achievements.openMysteryBoxes = Achievement(achievements.at("openMysteryBoxes"));
    c.achievements.upgradePieces = Achievement(achievements.at("upgradePieces"));

    // The reader holds references to c.economy and c.achievements and writes to them only when the
    // whole document passes. Complete mode makes an absent number an error, so a forgotten price
    // factor ends as "content data file economy.json: shop.priceFactor: missing". The
    // achievements' numbers come from their own file above; an achievements group in economy.json
    // would be refused as an unknown name.
    if (const std::string error =
            EconomyReader(c.economy, c.achievements).Read(Read("economy.json"), EconomyReader::Mode::Complete);
        !error.empty())
        throw std::runtime_error("content data file economy.json: " + error);

    c.sounds = MakeSounds();
    // Must come after the sprites are filled in, since the templates are made from them.
    c.templates = MakeTemplates(c.sprites);
    return c;
}
}  // namespace

// Only describes the picture: the file is not opened here, so a misspelt name is not noticed at
// this point. Each call makes a new Sprite, even for a name used before.
Engine::SpriteRef MakeSprite(const std::string& name, float width, float height, float pixelsPerUnit) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->Name = name;
    sprite->Source = "Sprites/" + name + ".svg";
    sprite->Size = {width, height};
    sprite->PixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// The static is filled on the first call, and C++ makes other threads wait for it. If Load throws,
// nothing is kept and the next call loads again. A change made through this reference is seen by
// everyone who holds a pointer or reference from Get.
GameContent& GameContent::ForTuning() {
    static GameContent content = Load();
    return content;
}

const GameContent& GameContent::Get() {
    return ForTuning();
}

}  // namespace Content
