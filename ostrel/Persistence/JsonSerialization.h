#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/PlayerPrefs.h"
#include "ostrel/Persistence/EncryptionHelper.h"

namespace Ostrel::Utils {

// What became of a stored JSON text when it was read into a record.
enum class JsonReadResult : uint8_t {
    Read,       // the record holds the text's values (defaults where the text had none)
    NotJson,    // the text does not parse
    NotObject,  // the text is JSON but not an object
};

std::string_view Describe(JsonReadResult result);

// What a lenient reader had to fill in: the paths of the fields that took their new-record value because the
// text had none or an unusable one ("Economy.Coins (not a number)"). Damaged holds what tells damage from an
// earlier version's text, which only lacks fields: a field the text held whose value is of no use, a key that
// names no field where one is missing.
struct JsonReadNotes {
    std::vector<std::string> Defaulted;
    std::vector<std::string> Damaged;
};

// A record that can be saved: default-constructible (a new game) with the two text functions found
// next to it by argument-dependent lookup. FromJsonText must not throw: a bad save must never stop start-up.
template <class T>
concept JsonRecord = std::default_initializable<T> &&
    requires(const T& record, T& target, std::string_view text, JsonReadNotes& notes) {
    { ToJsonText(record) } -> std::convertible_to<std::string>;
    { FromJsonText(text, target, notes) }
    noexcept->std::same_as<JsonReadResult>;
};

// Compact JSON text of a tree (no spaces). Unlike nlohmann's dump, a number that is exactly a float prints as
// the shortest text that reads back (through a double) to that float, since our records hold floats, not
// doubles; always with a fraction or exponent ("100.0") so that it reads back as a float. Strings come out as
// valid UTF-8 whatever their bytes: a byte that does not begin a valid sequence becomes U+FFFD.
void AppendJsonText(const nlohmann::ordered_json& value, std::string& out);
std::string WriteJsonText(const nlohmann::ordered_json& value);
// One number the way AppendJsonText writes a floating-point one, for writers that make their text directly.
void AppendJsonFloat(double value, std::string& out);

// Keeps one record as an enciphered JSON entry of the preferences store, under the application's identifier.
// Beside it: its integrity seal ("<key>.hmac"). The previous good value with its seal is the backup
// ("<key>.backup", "<key>.backup.hmac"), kept in the store's backup file so that damage to the store file cannot
// take it along; earlier versions kept it in the store itself, where it is still read. The value itself has the
// same form as ever, and a value without a seal (written before seals existed) is accepted as it always was.
class JsonSerialization {
public:
    // The stored record, or a new one when none is stored. A stored value that cannot be read, or whose seal does
    // not match, is logged and kept aside in a file beside the store, and the backup is loaded instead (logged),
    // as it is when the value is missing but a backup is there; only when that fails too does a new record start.
    // A readable record without a seal that shows damage (JsonReadNotes::Damaged) gives way the same way to an
    // intact backup, and loads only when there is none. A readable record in which fields had to be defaulted is
    // loaded, the fields are logged, and its stored value is kept aside once.
    template <JsonRecord T>
    static T LoadJSON();

    // Replaces the stored record, keeping the one it replaces as the backup if that one is good, and writes the
    // backup file and then the store through to disk before returning. False when a write failed (logged).
    template <JsonRecord T>
    static bool SaveJSON(const T& data);

    // Erases every entry of the application's preferences store.
    static void DeleteJSON();

    static std::string ValueKey();
    static std::string SealKey();
    static std::string BackupKey();
    static std::string BackupSealKey();
    // Where earlier versions kept an unreadable value inside the store; moved out to a file at the next load.
    static std::string UnreadableKey();

    // Non-template parts, public for the template below and for the fuzz targets.
    // One place a saved state can be read from.
    struct StoredEntry {
        std::string Name;  // where it is, for the log
        std::string Value;
        std::optional<std::string> Seal;
    };
    // Moves what earlier versions kept in the store out of it.
    static void PrepareStore();
    // The stored value, then the backup the store itself holds from earlier versions, those that are present.
    static std::vector<StoredEntry> StoredEntries();
    // The backup file's backup, if it holds one.
    static std::vector<StoredEntry> BackupFileEntries();
    // The clear text of an entry, checked against its seal when it has one. On failure: nothing, and problem says why.
    static std::optional<std::string> ReadEntry(const StoredEntry& entry, std::string& problem);
    // Logs the entry that was loaded when it was not the stored value itself.
    static void ReportLoaded(const StoredEntry& entry, bool valueStored);
    // Logs and keeps aside a stored value that could not be used.
    static void KeepUnusable(const StoredEntry& entry, std::string_view problem);
    // The same for a readable value that shows damage, which also leaves the store (not its file) until the next save.
    static void PassOver(const StoredEntry& entry, const JsonReadNotes& notes);
    // Logs the defaulted fields of a readable value, and keeps that value aside (once).
    static void ReportDefaulted(const StoredEntry& entry, const JsonReadNotes& notes);
    // Puts a new value (with its seal) in place, the replaced one becoming the pending backup if it is good.
    static void StoreValue(std::string value);
    // Writes the pending backup to the backup file, then the store.
    static bool WriteThrough();
};

namespace detail {

// SaveJSON without the store's flush, so that benchmarks can time our part apart from the disk.
template <JsonRecord T>
void StoreJSON(const T& data) {
    JsonSerialization::StoreValue(EncryptionHelper::Encrypt(ToJsonText(data)));
}

}  // namespace detail

template <JsonRecord T>
T JsonSerialization::LoadJSON() {
    PrepareStore();
    const std::vector<StoredEntry> stored = StoredEntries();
    const bool valueStored = !stored.empty() && stored.front().Name == ValueKey();
    bool any = !stored.empty();
    // The first readable record that shows damage, in case nothing intact follows.
    struct Damaged {
        StoredEntry Entry;
        T Data;
        JsonReadNotes Notes;
    };
    std::optional<Damaged> damaged;
    // The backup file is read only when nothing in the store loads intact.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<StoredEntry> entries = pass == 0 ? stored : BackupFileEntries();
        any = any || !entries.empty();
        for (const StoredEntry& entry : entries) {
            std::string problem;
            if (const std::optional<std::string> text = ReadEntry(entry, problem)) {
                T data{};
                JsonReadNotes notes;
                const JsonReadResult result = FromJsonText(std::string_view(*text), data, notes);
                // A value whose seal checked out is as the game wrote it: only an unsealed one can be damaged.
                const bool intact = notes.Damaged.empty() || entry.Seal;
                if (result == JsonReadResult::Read && intact) {
                    if (damaged) PassOver(damaged->Entry, damaged->Notes);
                    if (!notes.Defaulted.empty()) ReportDefaulted(entry, notes);
                    ReportLoaded(entry, valueStored);
                    return data;
                }
                if (result == JsonReadResult::Read) {
                    if (damaged) {
                        PassOver(entry, notes);
                    } else {
                        damaged.emplace(Damaged{entry, std::move(data), std::move(notes)});
                    }
                    continue;
                }
                problem = Describe(result);
            }
            KeepUnusable(entry, problem);
        }
    }
    if (damaged) {
        ReportDefaulted(damaged->Entry, damaged->Notes);
        ReportLoaded(damaged->Entry, valueStored);
        return std::move(damaged->Data);
    }
    if (any) Engine::Log::Error("No readable saved state is left; starting a new game.");
    return T{};
}

template <JsonRecord T>
bool JsonSerialization::SaveJSON(const T& data) {
    detail::StoreJSON(data);
    return WriteThrough();
}

}  // namespace Ostrel::Utils
