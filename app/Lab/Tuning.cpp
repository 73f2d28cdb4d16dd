#include "app/Lab/Tuning.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "content/EconomyReader.h"
#include "content/GameContent.h"

namespace App::Lab {

namespace {
// A tuning is a few numbers; anything this large is not one.
constexpr std::streamsize MaxBytes = 1 << 20;

using nlohmann::json;

// Where the parser is, as the key path a message names ("pieces.coinsPerSecond[3]"), and the first key that an
// object names twice (nlohmann keeps the last one silently).
class KeyPath {
public:
    bool Event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                levels.push_back({});
                break;
            case json::parse_event_t::array_start:
                levels.push_back(Level{.array = true, .index = 0, .key = {}, .keys = {}});
                break;
            case json::parse_event_t::key: {
                Level& level = levels.back();
                level.key = parsed.get<std::string>();
                if (!level.keys.insert(level.key).second && twice.empty()) twice = Path();
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                levels.pop_back();
                Next();
                break;
            case json::parse_event_t::value:
                Next();
                break;
        }
        return true;
    }

    std::string Path() const {
        std::string path;
        for (const Level& level : levels) {
            if (level.array) {
                path += "[" + std::to_string(level.index) + "]";
            } else if (!level.key.empty()) {
                if (!path.empty()) path += '.';
                path += level.key;
            }
        }
        return path.empty() ? "the document" : path;
    }

    // The path of the first key named twice, or empty.
    const std::string& NamedTwice() const { return twice; }

private:
    struct Level {
        bool array = false;
        size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // One more entry of the array the parser is in is behind it.
    void Next() {
        if (!levels.empty() && levels.back().array) ++levels.back().index;
    }

    std::vector<Level> levels;
    std::string twice;
};

std::string LineAndColumn(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    const auto before = text.begin() + static_cast<std::ptrdiff_t>(byte);
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), before, '\n'));
    const size_t newline = byte == 0 ? std::string::npos : text.rfind('\n', byte - 1);
    const size_t column = byte - (newline == std::string::npos ? 0 : newline + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The number the parser could not hold, from its message ("number overflow parsing '1e309'"), cut if long.
std::string OverflowingNumber(const std::string& message) {
    const size_t first = message.find('\'');
    const size_t last = message.rfind('\'');
    if (first == std::string::npos || last <= first) return "a number";
    const std::string number = message.substr(first + 1, last - first - 1);
    if (number.size() <= 24) return number;
    return number.substr(0, 12) + "... (" + std::to_string(number.size()) + " characters)";
}

const char* const NotJson = "not JSON";
const char* const Expected = " (expected an object such as {\"shop\": {\"priceFactor\": 1.12}})";

// The document, or nothing with error set: a syntax error and a NUL say where they are, a number too large for
// any float and a key named twice name their key.
std::optional<json> Parse(const std::string& text, std::string& error) {
    // The parser stops at a NUL as at the end of the text, and would take the document before it.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = std::string(NotJson) + ": a NUL byte at " + LineAndColumn(text, nul);
        return std::nullopt;
    }
    KeyPath path;
    json document;
    try {
        document = json::parse(
            text, [&path](int, json::parse_event_t event, json& parsed) { return path.Event(event, parsed); });
    } catch (const json::out_of_range& e) {
        error = path.Path() + ": " + OverflowingNumber(e.what()) + " is out of range";
        return std::nullopt;
    } catch (const json::parse_error& e) {
        // A key named twice before the error is the first fault of the text.
        if (path.NamedTwice().empty()) {
            error = std::string(NotJson) + " at " + LineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) + Expected;
            return std::nullopt;
        }
    } catch (const json::exception&) {
        error = std::string(NotJson) + Expected;
        return std::nullopt;
    }
    if (!path.NamedTwice().empty()) {
        error = path.NamedTwice() + ": named twice";
        return std::nullopt;
    }
    return document;
}
}  // namespace

std::optional<Tuning> Tuning::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read the file: it is not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(MaxBytes) + 1, '\0');
    in.read(text.data(), MaxBytes + 1);
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (in.gcount() > MaxBytes) {
        error = "more than 1 MiB: not a tuning";
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    const std::optional<json> document = Parse(text, error);
    if (!document) return std::nullopt;
    // The lab's own groups are read here and the rest goes to the economy.
    json economyPart = *document;
    Tuning tuning;
    if (economyPart.is_object()) {
        if (const auto it = economyPart.find("returns"); it != economyPart.end()) {
            error = ReturnModel::Read(*it, tuning.returns);
            if (!error.empty()) return std::nullopt;
            economyPart.erase(it);
        }
        if (const auto it = economyPart.find("schedule"); it != economyPart.end()) {
            PlayerSchedule checked;
            error = checked.ReadVariation(*it);
            if (!error.empty()) return std::nullopt;
            tuning.scheduleGroup = it->dump();
            economyPart.erase(it);
        }
    }
    // Checked against a copy of the shipped economy, so a bad file changes nothing.
    Ostrel::Games::Merge::EconomyDefs economy = Content::GameContent::Get().economy;
    Ostrel::Games::Merge::AchievementDefs achievements = Content::GameContent::Get().achievements;
    error = Content::EconomyReader(economy, achievements).Read(economyPart, Content::EconomyReader::Mode::Overrides);
    if (!error.empty()) return std::nullopt;
    tuning.economy = economyPart.dump();
    tuning.name = file.string();
    tuning.document = document->dump();
    return tuning;
}

void Tuning::Apply() const {
    Content::GameContent& content = Content::GameContent::ForTuning();
    // Load has read this document cleanly against the same economy.
    Content::EconomyReader(content.economy, content.achievements)
        .Read(nlohmann::json::parse(economy), Content::EconomyReader::Mode::Overrides);
}

void Tuning::AdjustSchedule(PlayerSchedule& schedule) const {
    // Load has read this group cleanly.
    if (!scheduleGroup.empty()) schedule.ReadVariation(nlohmann::json::parse(scheduleGroup));
}

}  // namespace App::Lab
