#include "content/EconomyReader.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <set>

#include "game/Progress.h"
#include "game/UI/UIShop.h"

namespace Content {

using nlohmann::json;
namespace Merge = Ostrel::Games::Merge;

namespace {

// Ten significant digits keep the limits readable in messages: 1e9 prints as 1000000000 and 0.1 as
// 0.1, without trailing zeros.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// One group of the document: reads the names it knows, and afterwards tells of any name it did not.
class Group {
public:
    // Keeps a pointer into the document and a reference to the caller's error string, so both must
    // outlive the group.
    Group(const json* object, std::string key, EconomyReader::Mode mode, std::string& error)
        : object(object), key(std::move(key)), mode(mode), error(error) {}

    // A number between least and most (inclusive); a whole number where the field is an integer.
    template <class T>
    void Value(const char* name, T& out, double least, double most) {
        // A null result means the name is absent or an error already stands; either way the field
        // keeps the value it had.
        const json* value = Find(name);
        if (!value) return;
        T read{};
        if (Check(*value, Path(name), least, most, read)) out = read;
    }

    // A list of exactly N numbers, each between least and most; ascending says each must exceed the last.
    template <class T, size_t N>
    void List(const char* name, std::array<T, N>& out, double least, double most, bool ascending = false) {
        // The length comes from the field's own array type, so a list can't be partly overridden:
        // one entry too few or too many is refused.
        const json* value = Find(name);
        if (!value) return;
        const std::string path = Path(name);
        if (!value->is_array() || value->size() != N) {
            Fail(path + ": expected a list of " + std::to_string(N) + " numbers");
            return;
        }
        // Entries collect here first, so a bad entry leaves the whole field untouched.
        std::array<T, N> read{};
        for (size_t i = 0; i < N; ++i) {
            if (!Check((*value)[i], path + "[" + std::to_string(i) + "]", least, most, read[i])) return;
            // Equal neighbours fail too: 10, 20, 20 is refused at index 2.
            if (ascending && i > 0 && !(read[i] > read[i - 1])) {
                Fail(path + "[" + std::to_string(i) + "]: must be more than the entry before it");
                return;
            }
        }
        out = read;
    }

    // A factor that multiplies every entry of a list already read (a designer's one knob for a whole table), in
    // a tuning only: each scaled entry must stay within least and most; whole-number entries are rounded.
    template <class T, size_t N>
    void Scale(const char* name, const char* listName, std::array<T, N>& list, double least, double most) {
        if (mode != EconomyReader::Mode::Overrides) return;
        const json* value = Find(name);
        if (!value) return;
        double factor = 1.0;
        if (!Check(*value, Path(name), 0.01, 100.0, factor)) return;
        std::array<T, N> scaled{};
        for (size_t i = 0; i < N; ++i) {
            const double v = static_cast<double>(list[i]) * factor;
            const double kept = std::is_integral_v<T> ? std::round(v) : v;
            if (list[i] != T{} && !(kept >= least && kept <= most)) {
                Fail(Path(name) + ": " + Number(factor) + " makes " + Path(listName) + "[" + std::to_string(i) + "] " +
                     Number(kept) + ", outside " + Number(least) + " to " + Number(most));
                return;
            }
            scaled[i] = static_cast<T>(kept);
        }
        list = scaled;
    }

    // Call after reading every name: anything else in the group is a name the economy does not have.
    void Finish() {
        // An earlier error is the one to report, and an absent group has no names to check.
        if (!error.empty() || !object) return;
        for (const auto& [name, value] : object->items())
            if (!seen.contains(name)) {
                Fail(Path(name.c_str()) + ": unknown name");
                return;
            }
    }

private:
    std::string Path(const char* name) const { return key + "." + name; }

    void Fail(std::string message) {
        // Only the first failure is kept, so the order of the reads decides which problem the
        // caller hears about.
        if (error.empty()) error = std::move(message);
    }

    const json* Find(const char* name) {
        // Recorded before any return, so Finish knows every name that was asked for, whether or
        // not the document has it.
        seen.insert(name);
        if (!error.empty()) return nullptr;
        if (object) {
            const auto it = object->find(name);
            if (it != object->end()) return &*it;
        }
        // An absent group also arrives here, with a null object: in Complete mode a document
        // without shop reports "shop.priceFactor: missing". In the other mode absence simply keeps
        // the current value.
        if (mode == EconomyReader::Mode::Complete) Fail(Path(name) + ": missing");
        return nullptr;
    }

    template <class T>
    bool Check(const json& value, const std::string& path, double least, double most, T& out) {
        constexpr bool whole = std::is_integral_v<T>;
        // The JSON type decides, not the value: 3.0 is parsed as a floating-point number, so an
        // integer field refuses it while accepting 3.
        if (!value.is_number() || (whole && !value.is_number_integer())) {
            Fail(path + ": expected " + (whole ? "a whole number" : "a number") + ", not " + value.dump());
            return false;
        }
        // The range is tested as a double before converting to T, so a number beyond the limits
        // never reaches the narrower type. Writing the tests as negated comparisons makes NaN fail
        // them as well.
        const double v = value.get<double>();
        if (!(v >= least)) {
            Fail(path + ": " + value.dump() + " is below " + Number(least) + ", the least it can be");
            return false;
        }
        if (!(v <= most)) {
            Fail(path + ": " + value.dump() + " is above " + Number(most) + ", the most it can be");
            return false;
        }
        out = value.get<T>();
        return true;
    }

    // Null when the document lacks the group or holds something other than an object under its
    // key.
    const json* object;
    std::string key;
    EconomyReader::Mode mode;
    std::string& error;
    std::set<std::string> seen;
};

constexpr double FloatMost = FLT_MAX;
// The game counts coins in floats. Forty pieces at this rate, doubled by the boost, for a year of play and of
// absences at the highest offline rate, with every achievement's reward (at most 1e9 times the production)
// claimed, come to under 1.3e36 coins, so that no balance, payment or price (bought only when affordable, then
// at most 10 times dearer) reaches the float's infinity.
constexpr double MostCoinsPerSecond = 1e24;

}  // namespace

EconomyReader::EconomyReader(Merge::EconomyDefs& e, Merge::AchievementDefs& a) : economy(e), achievements(a) {}

std::string EconomyReader::Read(const json& document, Mode mode) {
    if (!document.is_object()) return "expected a JSON object of groups, e.g. {\"shop\": {\"priceFactor\": 1.12}}";
    std::string error;
    std::set<std::string> known;
    // Reads into a copy: a document that fails halfway changes nothing.
    Merge::EconomyDefs e = economy;
    Merge::AchievementDefs a = achievements;
    auto group = [&](const char* key) -> Group {
        known.insert(key);
        const auto it = document.find(key);
        const json* object = nullptr;
        if (it != document.end()) {
            if (it->is_object()) {
                object = &*it;
            } else if (error.empty()) {
                error = std::string(key) + ": expected a JSON object of names and numbers";
            }
        }
        return Group(object, key, mode, error);
    };

    Group shop = group("shop");
    shop.Value("priceFactor", e.shop.priceFactor, 1.0, 10.0);
    shop.List("initialPrices", e.shop.initialPrices, 0.0, FloatMost);
    shop.Scale("priceScale", "initialPrices", e.shop.initialPrices, 0.0, FloatMost);
    shop.Finish();

    Group pieces = group("pieces");
    pieces.Value("productionInterval", e.pieces.productionInterval, 0.1, 3600.0);
    pieces.List("coinsPerSecond", e.pieces.coinsPerSecond, 0.0, MostCoinsPerSecond);
    pieces.Scale("productionScale", "coinsPerSecond", e.pieces.coinsPerSecond, 0.0, MostCoinsPerSecond);
    pieces.Finish();

    Group level = group("level");
    level.List("points", e.level.points, 0.0, 1e9);
    level.Scale("pointsScale", "points", e.level.points, 1.0, 1e9);
    level.List("tilesUnlockLevel", e.level.tilesUnlockLevel, 1.0, 35.0);
    level.Finish();

    Group offline = group("offline");
    offline.Value("rate", e.offline.rate, 0.0, 100.0);
    offline.Value("capSeconds", e.offline.capSeconds, 0.0, 365.0 * 86400.0);
    offline.Value("boxesPerSecond", e.offline.boxesPerSecond, 0.0, 100.0);
    offline.Finish();

    Group boxes = group("boxes");
    boxes.Value("fillPerSecond", e.boxes.fillPerSecond, 0.0, 100.0);
    boxes.Value("fillPerTap", e.boxes.fillPerTap, 0.0, 1.0);
    boxes.Value("surpriseFromPiece", e.boxes.surpriseFromPiece, 3.0, 39.0);
    boxes.Value("surpriseChance", e.boxes.surpriseChance, 0.0, 1.0);
    boxes.Finish();

    Group boost = group("boost");
    boost.Value("adHours", e.boost.adHours, 0.0, 1000.0);
    boost.Value("maxHours", e.boost.maxHours, 0.0, 1000.0);
    boost.Finish();

    Group roulette = group("roulette");
    roulette.Value("belowHighest", e.roulette.belowHighest, 1.0, 37.0);
    roulette.Finish();

    Group ads = group("ads");
    ads.Value("interstitialInterval", e.ads.interstitialInterval, 0.0, 86400.0);
    ads.Finish();

    // The achievements' names and texts are in achievements.json; only their numbers tune.
    if (mode == Mode::Overrides) {
        known.insert("achievements");
        const auto it = document.find("achievements");
        if (it != document.end() && error.empty()) {
            if (!it->is_object()) {
                error = "achievements: expected a JSON object of achievements";
            } else {
                const std::pair<const char*, Merge::AchievementDef*> defs[] = {
                    {"discoverNewPieces", &a.discoverNewPieces},
                    {"reachLevel", &a.reachLevel},
                    {"buyPieces", &a.buyPieces},
                    {"doMerges", &a.doMerges},
                    {"tapBox", &a.tapBox},
                    {"openBoxes", &a.openBoxes},
                    {"openMysteryBoxes", &a.openMysteryBoxes},
                    {"upgradePieces", &a.upgradePieces}};
                std::set<std::string> names;
                for (const auto& [name, def] : defs) {
                    names.insert(name);
                    const auto one = it->find(name);
                    if (one == it->end()) continue;
                    const std::string key = std::string("achievements.") + name;
                    if (!one->is_object()) {
                        if (error.empty()) error = key + ": expected a JSON object with Milestones and Rewards";
                        continue;
                    }
                    Group g(&*one, key, mode, error);
                    g.List("Milestones", def->Milestones, 1.0, 1e9, true);
                    g.List("Rewards", def->Rewards, 0.0, 1e9);
                    g.Finish();
                }
                for (const auto& [name, value] : it->items())
                    if (!names.contains(name) && error.empty()) error = "achievements." + name + ": unknown name";
            }
        }
    }

    for (const auto& [name, value] : document.items())
        if (!known.contains(name) && error.empty()) error = name + ": unknown name";
    // Surprise boxes hold a level from 2 up to the highest piece known less the roulette's distance.
    if (error.empty() && e.boxes.surpriseFromPiece - e.roulette.belowHighest < 2)
        error = "boxes.surpriseFromPiece: " + std::to_string(e.boxes.surpriseFromPiece) +
                " leaves no level for a surprise box with roulette.belowHighest " +
                std::to_string(e.roulette.belowHighest) + " (it must be at least roulette.belowHighest + 2)";
    // A level of no points is passed in no time, and a piece for nothing can be bought without end.
    for (int n = 1; n < Merge::Progress::MaxLevel && error.empty(); ++n)
        if (e.level.points[static_cast<size_t>(n)] < 1)
            error = "level.points[" + std::to_string(n) + "]: 0 makes level " + std::to_string(n) +
                    " take no time; it must be at least 1";
    for (int n = Merge::UIShop::FirstLevel; n <= Merge::UIShop::LastLevel && error.empty(); ++n)
        if (!(e.shop.initialPrices[static_cast<size_t>(n)] > 0.0f))
            error = "shop.initialPrices[" + std::to_string(n) + "]: 0 gives piece " + std::to_string(n) +
                    " away in the shop; it must be more than 0";
    if (!error.empty()) return error;
    economy = e;
    achievements = a;
    return {};
}

}  // namespace Content
