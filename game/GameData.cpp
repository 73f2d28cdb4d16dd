#include "game/GameData.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Platform/Clock.h"
#include "game/Game.h"
#include "game/Piece.h"
#include "game/TileCode.h"

namespace Ostrel::Games::Merge {

namespace {
// The cap in force (the economy's data), in ticks.
int64_t MaxBoostTicks() {
    return static_cast<int64_t>(
        std::llround(Game::EconomyDefs().boost.maxHours * 3600.0 * Engine::Clock::TicksPerSecond));
}
}  // namespace

int64_t DoubleProductionData::EffectiveEndDate(int64_t now) const {
    // Compared as a difference, so that no date near the ends of the range overflows.
    const int64_t maxBoostTicks = MaxBoostTicks();
    if (EndDate > now &&
        static_cast<uint64_t>(EndDate) - static_cast<uint64_t>(now) > static_cast<uint64_t>(maxBoostTicks))
        return now + maxBoostTicks;
    return EndDate;
}

bool DoubleProductionData::IsActive() {
    const int64_t now = Engine::Clock::UtcNow();
    EndDate = EffectiveEndDate(now);
    return now < EndDate;
}

double DoubleProductionData::SecondsLeft() {
    const int64_t now = Engine::Clock::UtcNow();
    if (!IsActive()) return 0.0;
    return static_cast<double>(EndDate - now) / static_cast<double>(Engine::Clock::TicksPerSecond);
}

namespace {

using Json = nlohmann::ordered_json;

// Writing: one function per record, keys in declaration order.

Json ToJson(const AchievementData& a) {
    return Json{{"Progress", a.Progress}, {"Milestone", a.Milestone}, {"Redeemed", a.Redeemed}};
}

Json ToJson(const ProgressData& p) {
    return Json{
        {"LevelProgress", p.LevelProgress},
        {"Level", p.Level},
        {"DiscoveredNewPieces", ToJson(p.DiscoveredNewPieces)},
        {"ReachedLevel", ToJson(p.ReachedLevel)},
        {"BoughtPieces", ToJson(p.BoughtPieces)},
        {"MergesDone", ToJson(p.MergesDone)},
        {"BoxTapped", ToJson(p.BoxTapped)},
        {"OpenedBoxes", ToJson(p.OpenedBoxes)},
        {"OpenedMysteryBoxes", ToJson(p.OpenedMysteryBoxes)},
        {"UpgradedPieces", ToJson(p.UpgradedPieces)},
        {"AchievementsCTA", p.AchievementsCTA},
    };
}

// JSON cannot hold an infinite or NaN balance; saving the nearest finite value keeps the player's fortune
// instead of losing it to a null.
float SavableCoins(float coins) {
    if (std::isnan(coins)) return 0.0f;
    return std::clamp(coins, -FLT_MAX, FLT_MAX);
}

Json ToJson(const GameData& d) {
    return Json{
        {"Tutorial", {{"State", static_cast<int32_t>(d.Tutorial.State)}}},
        {"Board", {{"Tiles", d.Board.Tiles}}},
        {"Progress", ToJson(d.Progress)},
        {"Economy", {{"Coins", SavableCoins(d.Economy.Coins)}}},
        {"Shop", {{"BoughtPieces", d.Shop.BoughtPieces}, {"HighestSeenPiece", d.Shop.HighestSeenPiece}}},
        {"Settings",
         {{"Sound", d.Settings.Sound},
          {"Music", d.Settings.Music},
          {"LevelNumbers", d.Settings.LevelNumbers},
          {"Motion", d.Settings.Motion},
          {"TextSize", d.Settings.TextSize},
          {"Vibration", d.Settings.Vibration}}},
        {"DoubleProduction", {{"EndDate", d.DoubleProduction.EndDate}}},
        {"LastCloseDate", d.LastCloseDate},
        {"HighestPieceDiscovered", d.HighestPieceDiscovered},
        {"HighestFreeShopPiece", d.HighestFreeShopPiece},
    };
}

// Reading: lenient and without exceptions. A field whose value is absent or unusable keeps the new-game value
// it already holds, so one damaged field never costs the player the rest of the save; each such field is noted
// by its path ("Progress.MergesDone.Progress", "Board.Tiles[7]") so that the loss can be told.

struct Reader {
    std::vector<std::string>* Defaulted = nullptr;
    std::vector<std::string>* Damaged = nullptr;
    std::string Path;

    // A field that keeps its new-game value because the text has none (as in an earlier version's save).
    void Note(std::string_view what) const { Add(Defaulted, what); }
    // A field the text held but whose value is of no use: damage.
    void Unusable(std::string_view what) const {
        Add(Defaulted, what);
        Add(Damaged, what);
    }
    // Damage that costs no field of its own.
    void Damage(std::string_view what) const { Add(Damaged, what); }

private:
    void Add(std::vector<std::string>* notes, std::string_view what) const {
        if (!notes) return;
        std::string entry = Path.empty() ? std::string("(the whole record)") : Path;
        entry.append(" (").append(what).append(")");
        notes->push_back(std::move(entry));
    }
};

// The reader's path while inside a member or an entry; restores it on the way out.
class Within {
public:
    Within(Reader& reader, std::string_view key) : r(reader), length(reader.Path.size()) {
        if (!r.Path.empty()) r.Path.push_back('.');
        r.Path.append(key);
    }
    Within(Reader& reader, std::size_t index) : r(reader), length(reader.Path.size()) {
        r.Path.append("[").append(std::to_string(index)).append("]");
    }
    ~Within() { r.Path.resize(length); }
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;

private:
    Reader& r;
    std::size_t length;
};

template <std::integral Integer>
void Read(Reader& r, const Json& value, Integer& field);
void Read(Reader& r, const Json& value, bool& field);
void Read(Reader& r, const Json& value, float& field);
void Read(Reader& r, const Json& value, TutorialState& field);
template <std::integral Integer, std::size_t N>
void Read(Reader& r, const Json& value, std::array<Integer, N>& field);
void Read(Reader& r, const Json& value, TutorialData& record);
void Read(Reader& r, const Json& value, BoardData& record);
void Read(Reader& r, const Json& value, AchievementData& record);
void Read(Reader& r, const Json& value, ProgressData& record);
void Read(Reader& r, const Json& value, EconomyData& record);
void Read(Reader& r, const Json& value, ShopData& record);
void Read(Reader& r, const Json& value, SettingsData& record);
void Read(Reader& r, const Json& value, DoubleProductionData& record);
void Read(Reader& r, const Json& value, GameData& record);

// Reads a record's members by key. A key that names none of them, in a record that lacks one, is one of their
// keys with damaged letters; beside all of them it is a later version's, and no harm.
class Members {
public:
    Members(Reader& reader, const Json& object) : r(reader), o(object) {}

    template <class Field>
    Members& Read(const char* key, Field& field) {
        const Within in(r, key);
        const auto it = o.find(key);
        if (it == o.end()) {
            r.Note("missing");
            missing = true;
        } else {
            ++found;
            Merge::Read(r, *it, field);
        }
        return *this;
    }
    // After the last member.
    void Done() const {
        if (missing && found < o.size()) r.Damage("a key that names no field");
    }

private:
    Reader& r;
    const Json& o;
    std::size_t found = 0;
    bool missing = false;
};

// A record given as anything but an object keeps all its defaults.
bool IsRecord(Reader& r, const Json& value) {
    if (value.is_object()) return true;
    r.Unusable("not an object");
    return false;
}

template <std::integral Integer>
void Read(Reader& r, const Json& value, Integer& field) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<Integer>::max())) {
            field = static_cast<Integer>(v);
            return;
        }
        r.Unusable("out of range");
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max()) {
            field = static_cast<Integer>(v);
            return;
        }
        r.Unusable("out of range");
    } else {
        r.Unusable("not an integer");
    }
}

void Read(Reader& r, const Json& value, bool& field) {
    if (value.is_boolean())
        field = value.get<bool>();
    else
        r.Unusable("not a bool");
}

// No save holds a number past the largest float (an infinite balance is saved as that). Its text reads a little
// above it as a double: what still rounds to it is that float, anything further out is no float at all.
void Read(Reader& r, const Json& value, float& field) {
    if (!value.is_number()) {
        r.Unusable("not a number");
        return;
    }
    constexpr double roundsToInfinity = 0x1.ffffffp127;  // half a unit past FLT_MAX
    const auto v = value.get<double>();
    if (!(std::abs(v) < roundsToInfinity)) {
        r.Unusable("out of range");
        return;
    }
    // A plain conversion of a double past FLT_MAX would be undefined.
    field = static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Only the seven known steps: the tutorial switches on the state, and an unknown one would leave it stuck.
// A step out of range therefore loads as a new game's, like any other unusable value.
void Read(Reader& r, const Json& value, TutorialState& field) {
    int32_t v = -1;
    Reader quiet;  // the step's own note below says it all
    Read(quiet, value, v);
    if (v >= static_cast<int32_t>(TutorialState::Intro) && v <= static_cast<int32_t>(TutorialState::Done))
        field = static_cast<TutorialState>(v);
    else
        r.Unusable("not a tutorial step");
}

// Entries past the text's end keep their defaults, entries past N are dropped: readers index up to N - 1.
template <std::integral Integer, std::size_t N>
void Read(Reader& r, const Json& value, std::array<Integer, N>& field) {
    if (!value.is_array()) {
        r.Unusable("not an array");
        return;
    }
    const std::size_t count = std::min(value.size(), N);
    for (std::size_t i = 0; i < count; ++i) {
        const Within in(r, i);
        Read(r, value[i], field[i]);
    }
    if (value.size() < N) r.Note(std::to_string(value.size()) + " of " + std::to_string(N) + " entries");
}

void Read(Reader& r, const Json& value, TutorialData& record) {
    if (IsRecord(r, value)) Members(r, value).Read("State", record.State).Done();
}

void Read(Reader& r, const Json& value, BoardData& record) {
    if (IsRecord(r, value)) Members(r, value).Read("Tiles", record.Tiles).Done();
}

void Read(Reader& r, const Json& value, AchievementData& record) {
    if (!IsRecord(r, value)) return;
    Members(r, value)
        .Read("Progress", record.Progress)
        .Read("Milestone", record.Milestone)
        .Read("Redeemed", record.Redeemed)
        .Done();
}

void Read(Reader& r, const Json& value, ProgressData& record) {
    if (!IsRecord(r, value)) return;
    Members(r, value)
        .Read("LevelProgress", record.LevelProgress)
        .Read("Level", record.Level)
        .Read("DiscoveredNewPieces", record.DiscoveredNewPieces)
        .Read("ReachedLevel", record.ReachedLevel)
        .Read("BoughtPieces", record.BoughtPieces)
        .Read("MergesDone", record.MergesDone)
        .Read("BoxTapped", record.BoxTapped)
        .Read("OpenedBoxes", record.OpenedBoxes)
        .Read("OpenedMysteryBoxes", record.OpenedMysteryBoxes)
        .Read("UpgradedPieces", record.UpgradedPieces)
        .Read("AchievementsCTA", record.AchievementsCTA)
        .Done();
}

void Read(Reader& r, const Json& value, EconomyData& record) {
    if (IsRecord(r, value)) Members(r, value).Read("Coins", record.Coins).Done();
}

void Read(Reader& r, const Json& value, ShopData& record) {
    if (!IsRecord(r, value)) return;
    Members(r, value)
        .Read("BoughtPieces", record.BoughtPieces)
        .Read("HighestSeenPiece", record.HighestSeenPiece)
        .Done();
}

void Read(Reader& r, const Json& value, SettingsData& record) {
    if (!IsRecord(r, value)) return;
    Members(r, value)
        .Read("Sound", record.Sound)
        .Read("Music", record.Music)
        .Read("LevelNumbers", record.LevelNumbers)
        .Read("Motion", record.Motion)
        .Read("TextSize", record.TextSize)
        .Read("Vibration", record.Vibration)
        .Done();
    // A value no switch offers (an edited save) falls back to the default.
    if (record.Motion < SettingsData::MotionAsDevice || record.Motion > SettingsData::MotionFull)
        record.Motion = SettingsData::MotionAsDevice;
    if (std::find(std::begin(SettingsData::TextSizes), std::end(SettingsData::TextSizes), record.TextSize) ==
        std::end(SettingsData::TextSizes))
        record.TextSize = SettingsData{}.TextSize;
}

void Read(Reader& r, const Json& value, DoubleProductionData& record) {
    if (IsRecord(r, value)) Members(r, value).Read("EndDate", record.EndDate).Done();
}

void Read(Reader& r, const Json& value, GameData& record) {
    if (!IsRecord(r, value)) return;
    Members(r, value)
        .Read("Tutorial", record.Tutorial)
        .Read("Board", record.Board)
        .Read("Progress", record.Progress)
        .Read("Economy", record.Economy)
        .Read("Shop", record.Shop)
        .Read("Settings", record.Settings)
        .Read("DoubleProduction", record.DoubleProduction)
        .Read("LastCloseDate", record.LastCloseDate)
        .Read("HighestPieceDiscovered", record.HighestPieceDiscovered)
        .Read("HighestFreeShopPiece", record.HighestFreeShopPiece)
        .Done();
}

// Clamping: what no play can reach is brought to the nearest value that it can.

template <class Number>
void Clamp(std::vector<std::string>& clamped, const std::string& name, Number& field, Number low, Number high) {
    const Number before = field;
    field = std::clamp(field, low, high);
    if (field != before) clamped.push_back(name + " " + std::to_string(before) + " -> " + std::to_string(field));
}

// The same text written straight from the record, without the tree: saving happens often (every change that
// matters) and the tree cost most of a save. Keys and their order are those of ToJson above; the numbers go
// through the same formatting.
template <std::integral Integer>
void PutNumber(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void PutBool(std::string& out, bool value) {
    out.append(value ? "true" : "false");
}

// Written on the stack and appended once: an append per number and comma cost more than the digits.
template <std::integral Integer, std::size_t N>
void PutArray(std::string& out, const std::array<Integer, N>& values) {
    // Each number at most its digits and a sign, then a comma or the closing bracket.
    constexpr std::size_t Width = std::numeric_limits<Integer>::digits10 + 2;
    char buffer[1 + N * (Width + 1) + 1];
    char* p = buffer;
    *p++ = '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) *p++ = ',';
        p = std::to_chars(p, p + Width, values[i]).ptr;
    }
    *p++ = ']';
    out.append(buffer, p);
}

void PutRecord(std::string& out, const AchievementData& a) {
    out.append("{\"Progress\":");
    PutNumber(out, a.Progress);
    out.append(",\"Milestone\":");
    PutNumber(out, a.Milestone);
    out.append(",\"Redeemed\":");
    PutNumber(out, a.Redeemed);
    out.push_back('}');
}

void PutRecord(std::string& out, const ProgressData& p) {
    out.append("{\"LevelProgress\":");
    PutNumber(out, p.LevelProgress);
    out.append(",\"Level\":");
    PutNumber(out, p.Level);
    const std::pair<std::string_view, const AchievementData*> achievements[] = {
        {",\"DiscoveredNewPieces\":", &p.DiscoveredNewPieces},
        {",\"ReachedLevel\":", &p.ReachedLevel},
        {",\"BoughtPieces\":", &p.BoughtPieces},
        {",\"MergesDone\":", &p.MergesDone},
        {",\"BoxTapped\":", &p.BoxTapped},
        {",\"OpenedBoxes\":", &p.OpenedBoxes},
        {",\"OpenedMysteryBoxes\":", &p.OpenedMysteryBoxes},
        {",\"UpgradedPieces\":", &p.UpgradedPieces},
    };
    for (const auto& [member, record] : achievements) {
        out.append(member);
        PutRecord(out, *record);
    }
    out.append(",\"AchievementsCTA\":");
    PutBool(out, p.AchievementsCTA);
    out.push_back('}');
}

}  // namespace

std::string ToJsonText(const GameData& d) {
    std::string out;
    out.reserve(1536);
    out.append("{\"Tutorial\":{\"State\":");
    PutNumber(out, static_cast<int32_t>(d.Tutorial.State));
    out.append("},\"Board\":{\"Tiles\":");
    PutArray(out, d.Board.Tiles);
    out.append("},\"Progress\":");
    PutRecord(out, d.Progress);
    out.append(",\"Economy\":{\"Coins\":");
    Utils::AppendJsonFloat(static_cast<double>(SavableCoins(d.Economy.Coins)), out);
    out.append("},\"Shop\":{\"BoughtPieces\":");
    PutArray(out, d.Shop.BoughtPieces);
    out.append(",\"HighestSeenPiece\":");
    PutNumber(out, d.Shop.HighestSeenPiece);
    out.append("},\"Settings\":{\"Sound\":");
    PutBool(out, d.Settings.Sound);
    out.append(",\"Music\":");
    PutBool(out, d.Settings.Music);
    out.append(",\"LevelNumbers\":");
    PutBool(out, d.Settings.LevelNumbers);
    out.append(",\"Motion\":");
    PutNumber(out, d.Settings.Motion);
    out.append(",\"TextSize\":");
    PutNumber(out, d.Settings.TextSize);
    out.append(",\"Vibration\":");
    PutBool(out, d.Settings.Vibration);
    out.append("},\"DoubleProduction\":{\"EndDate\":");
    PutNumber(out, d.DoubleProduction.EndDate);
    out.append("},\"LastCloseDate\":");
    PutNumber(out, d.LastCloseDate);
    out.append(",\"HighestPieceDiscovered\":");
    PutNumber(out, d.HighestPieceDiscovered);
    out.append(",\"HighestFreeShopPiece\":");
    PutNumber(out, d.HighestFreeShopPiece);
    out.push_back('}');
    return out;
}

namespace detail {
std::string ToJsonTextThroughTree(const GameData& data) {
    return Utils::WriteJsonText(ToJson(data));
}
}  // namespace detail

Utils::JsonReadResult FromJsonText(std::string_view text, GameData& data, Utils::JsonReadNotes& notes) noexcept {
    const Json j = Json::parse(text.begin(), text.end(), /*callback=*/nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return Utils::JsonReadResult::NotJson;
    if (!j.is_object()) return Utils::JsonReadResult::NotObject;
    data = GameData{};
    notes.Defaulted.clear();
    notes.Damaged.clear();
    Reader reader{&notes.Defaulted, &notes.Damaged, {}};
    Read(reader, j, data);
    return Utils::JsonReadResult::Read;
}

Utils::JsonReadResult FromJsonText(std::string_view text, GameData& data) noexcept {
    Utils::JsonReadNotes ignored;
    return FromJsonText(text, data, ignored);
}

std::optional<std::string> ReadOutsideRecord(std::string_view text, GameData& data) {
    Utils::JsonReadNotes notes;
    if (const Utils::JsonReadResult read = FromJsonText(text, data, notes); read != Utils::JsonReadResult::Read)
        return std::string(Utils::Describe(read));
    // A value the store's reader would not take is a mistake of the text's maker, not a wish for the new-game value.
    if (!notes.Damaged.empty()) {
        std::string fields;
        for (const std::string& field : notes.Damaged) fields += (fields.empty() ? "" : ", ") + field;
        return fields;
    }
    if (data.Economy.Coins < 0.0f) return std::string("Economy.Coins (negative)");
    return std::nullopt;
}

std::vector<std::string> ClampToReachable(GameData& d) {
    std::vector<std::string> clamped;
    // Years 1601 to 9999, the range the clock keeps to.
    constexpr int64_t latestDate = 2'650'467'743'990'000'000;
    constexpr int32_t maxPieceLevel = Piece::MaxLevel;
    Clamp(clamped, "LastCloseDate", d.LastCloseDate, int64_t{0}, latestDate);
    Clamp(clamped, "DoubleProduction.EndDate", d.DoubleProduction.EndDate, int64_t{0}, latestDate);
    Clamp(clamped, "HighestPieceDiscovered", d.HighestPieceDiscovered, 0, maxPieceLevel);
    Clamp(clamped, "HighestFreeShopPiece", d.HighestFreeShopPiece, 0, maxPieceLevel);
    Clamp(clamped, "Shop.HighestSeenPiece", d.Shop.HighestSeenPiece, -4, maxPieceLevel - 4);
    for (std::size_t i = 0; i < d.Shop.BoughtPieces.size(); ++i)
        Clamp(clamped, "Shop.BoughtPieces[" + std::to_string(i) + "]", d.Shop.BoughtPieces[i], 0,
              std::numeric_limits<int32_t>::max());
    Clamp(clamped, "Progress.Level", d.Progress.Level, 1, 35);
    Clamp(clamped, "Progress.LevelProgress", d.Progress.LevelProgress, 0, std::numeric_limits<int32_t>::max());
    const std::pair<const char*, AchievementData*> achievements[] = {
        {"DiscoveredNewPieces", &d.Progress.DiscoveredNewPieces},
        {"ReachedLevel", &d.Progress.ReachedLevel},
        {"BoughtPieces", &d.Progress.BoughtPieces},
        {"MergesDone", &d.Progress.MergesDone},
        {"BoxTapped", &d.Progress.BoxTapped},
        {"OpenedBoxes", &d.Progress.OpenedBoxes},
        {"OpenedMysteryBoxes", &d.Progress.OpenedMysteryBoxes},
        {"UpgradedPieces", &d.Progress.UpgradedPieces},
    };
    for (const auto& [name, a] : achievements) {
        const std::string prefix = std::string("Progress.") + name + ".";
        Clamp(clamped, prefix + "Progress", a->Progress, 0, std::numeric_limits<int32_t>::max());
        Clamp(clamped, prefix + "Milestone", a->Milestone, 0, 3);
        Clamp(clamped, prefix + "Redeemed", a->Redeemed, 0, a->Milestone);
    }
    // Tile codes keep their kind; a level no piece can have becomes the nearest one it can.
    for (std::size_t i = 0; i < d.Board.Tiles.size(); ++i) {
        int16_t& code = d.Board.Tiles[i];
        const int16_t before = code;
        const TileCode tile{code};
        if (tile.IsPiece()) {
            code = TileCode::Piece(std::min<int>(tile.Level(), maxPieceLevel)).value;
        } else if (tile.IsBox()) {
            code = TileCode::Box(tile.BoxType(), std::clamp(tile.Level(), 1, maxPieceLevel)).value;
        } else {
            code = 0;
        }
        if (code != before)
            clamped.push_back("Board.Tiles[" + std::to_string(i) + "] " + std::to_string(before) + " -> " +
                              std::to_string(code));
    }
    if (std::isnan(d.Economy.Coins)) {
        d.Economy.Coins = 0.0f;
        clamped.push_back("Economy.Coins NaN -> 0");
    }
    return clamped;
}

}  // namespace Ostrel::Games::Merge
