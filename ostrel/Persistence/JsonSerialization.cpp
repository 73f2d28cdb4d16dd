#include "ostrel/Persistence/JsonSerialization.h"

#include <charconv>
#include <cmath>
#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/Core/FloatChars.h"
#include "engine/Core/Log.h"
#include "engine/Core/Utf8.h"

namespace Ostrel::Utils {

namespace {

void AppendString(std::string_view text, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Engine::Utf8::SequenceLength(text.substr(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const char ch = text[i++];
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(Hex[c >> 4]);
                    out.push_back(Hex[c & 0xF]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

template <class Number>
void AppendChars(Number value, std::string& out) {
    char buffer[32];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = Engine::FloatToChars(buffer, buffer + sizeof buffer, value);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// "100" would read back as an integer; a float keeps a fraction or an exponent.
void MarkAsFloat(std::string& out, std::size_t start) {
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

void AppendFloatingPoint(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinities and no NaN
        return;
    }
    const std::size_t start = out.size();
    const auto single = static_cast<float>(value);
    if (static_cast<double>(single) == value) {
        AppendChars(single, out);
        // Readers (ours too) take the text as a double and round that to a float. For a very few floats the
        // shortest text then rounds twice to the wrong float (7.038531e-26 does); those get the double's text.
        double back = 0;
        Engine::FloatFromChars(out.data() + start, out.data() + out.size(), back);
        if (static_cast<float>(back) != single) {
            out.resize(start);
            AppendChars(value, out);
        }
    } else {
        AppendChars(value, out);
    }
    MarkAsFloat(out, start);
}

}  // namespace

std::string_view Describe(JsonReadResult result) {
    switch (result) {
        case JsonReadResult::Read:
            return "readable";
        case JsonReadResult::NotJson:
            return "the deciphered text is not JSON";
        case JsonReadResult::NotObject:
            return "the deciphered JSON text is not an object";
    }
    return "unknown";
}

void AppendJsonText(const nlohmann::ordered_json& value, std::string& out) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                AppendString(key, out);
                out.push_back(':');
                AppendJsonText(member, out);
            }
            out.push_back('}');
            break;
        }
        case Type::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                AppendJsonText(element, out);
            }
            out.push_back(']');
            break;
        }
        case Type::string:
            AppendString(value.get_ref<const std::string&>(), out);
            break;
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Type::number_integer:
            AppendChars(value.get<int64_t>(), out);
            break;
        case Type::number_unsigned:
            AppendChars(value.get<uint64_t>(), out);
            break;
        case Type::number_float:
            AppendFloatingPoint(value.get<double>(), out);
            break;
        // Binary and discarded values are not JSON; like an absent value they read as null.
        case Type::null:
        case Type::binary:
        case Type::discarded:
            out += "null";
            break;
    }
}

void AppendJsonFloat(double value, std::string& out) {
    AppendFloatingPoint(value, out);
}

std::string WriteJsonText(const nlohmann::ordered_json& value) {
    std::string text;
    text.reserve(2048);
    AppendJsonText(value, text);
    return text;
}

void JsonSerialization::DeleteJSON() {
    Engine::PlayerPrefs::DeleteAll();
    Engine::PlayerPrefs::Save();
    Engine::PlayerPrefs::SaveBackup({});
}

std::string JsonSerialization::ValueKey() {
    return Engine::Application::Identifier();
}
std::string JsonSerialization::SealKey() {
    return ValueKey() + ".hmac";
}
std::string JsonSerialization::BackupKey() {
    return ValueKey() + ".backup";
}
std::string JsonSerialization::BackupSealKey() {
    return BackupKey() + ".hmac";
}
std::string JsonSerialization::UnreadableKey() {
    return ValueKey() + ".unreadable";
}

namespace {

bool IsJsonObjectText(std::string_view text) {
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    return j.is_object();
}

std::string KeptNote(const std::string& file) {
    return file.empty() ? std::string("it could not be kept") : "it is kept in " + file;
}

}  // namespace

void JsonSerialization::PrepareStore() {
    const std::string legacy = UnreadableKey();
    if (!Engine::PlayerPrefs::HasKey(legacy)) return;
    // Every save used to rewrite it; in a file of its own it costs nothing.
    const std::string value = Engine::PlayerPrefs::GetString(legacy);
    const std::string file = Engine::PlayerPrefs::KeepAside(value);
    if (file.empty()) return;  // left where it is rather than lost
    Engine::PlayerPrefs::DeleteKey(legacy);
    Engine::PlayerPrefs::Save();
    Engine::Log::Info("An unreadable value that the store kept under '" + legacy + "' (" +
                      std::to_string(value.size()) + " characters) is now kept in " + file + ".");
}

namespace {

void AddEntry(std::vector<JsonSerialization::StoredEntry>& entries, std::string name,
              const std::map<std::string, std::string>& values, const std::string& key, const std::string& sealKey) {
    const auto value = values.find(key);
    if (value == values.end()) return;
    const auto seal = values.find(sealKey);
    entries.push_back(
        JsonSerialization::StoredEntry{std::move(name), value->second,
                                       seal == values.end() ? std::nullopt : std::optional<std::string>(seal->second)});
}

}  // namespace

std::vector<JsonSerialization::StoredEntry> JsonSerialization::StoredEntries() {
    std::map<std::string, std::string> store;
    for (const std::string& k : {ValueKey(), SealKey(), BackupKey(), BackupSealKey()})
        if (Engine::PlayerPrefs::HasKey(k)) store.emplace(k, Engine::PlayerPrefs::GetString(k));
    std::vector<StoredEntry> entries;
    AddEntry(entries, ValueKey(), store, ValueKey(), SealKey());
    AddEntry(entries, BackupKey(), store, BackupKey(), BackupSealKey());
    return entries;
}

std::vector<JsonSerialization::StoredEntry> JsonSerialization::BackupFileEntries() {
    std::vector<StoredEntry> entries;
    AddEntry(entries, BackupKey() + " of " + Engine::PlayerPrefs::BackupFilePath(), Engine::PlayerPrefs::ReadBackup(),
             BackupKey(), BackupSealKey());
    return entries;
}

std::optional<std::string> JsonSerialization::ReadEntry(const StoredEntry& entry, std::string& problem) {
    if (entry.Seal && !EncryptionHelper::CheckSeal(entry.Value, *entry.Seal)) {
        problem = "its integrity check fails";
        return std::nullopt;
    }
    DecryptStatus status = DecryptStatus::Ok;
    std::optional<std::string> text = EncryptionHelper::Decrypt(entry.Value, status);
    if (!text) problem = Describe(status);
    return text;
}

void JsonSerialization::ReportLoaded(const StoredEntry& entry, bool valueStored) {
    if (entry.Name == ValueKey()) return;
    Engine::Log::Warning(std::string(valueStored ? "" : "The saved state's own entry is missing. ") +
                         "The saved state was loaded from its backup '" + entry.Name + "'.");
}

void JsonSerialization::KeepUnusable(const StoredEntry& entry, std::string_view problem) {
    const std::string file = Engine::PlayerPrefs::KeepAside(entry.Value);
    Engine::Log::Error("The saved state under '" + entry.Name + "' is unusable (" + std::string(problem) + "); " +
                       KeptNote(file) + " (" + std::to_string(entry.Value.size()) + " characters).");
}

void JsonSerialization::PassOver(const StoredEntry& entry, const JsonReadNotes& notes) {
    std::string problem = "it reads, but with damage: ";
    for (size_t i = 0; i < notes.Damaged.size(); ++i) problem += (i > 0 ? ", " : "") + notes.Damaged[i];
    KeepUnusable(entry, problem);
    // Out of the store, so that the next save cannot take it for the backup: unsealed, it would pass for good.
    for (const auto& [key, sealKey] : {std::pair{ValueKey(), SealKey()}, std::pair{BackupKey(), BackupSealKey()}}) {
        if (entry.Name != key) continue;
        Engine::PlayerPrefs::DeleteKey(key);
        Engine::PlayerPrefs::DeleteKey(sealKey);
    }
}

void JsonSerialization::ReportDefaulted(const StoredEntry& entry, const JsonReadNotes& notes) {
    std::string fields;
    for (const std::string& field : notes.Defaulted) {
        if (!fields.empty()) fields += ", ";
        fields += field;
    }
    const std::string file = Engine::PlayerPrefs::KeepAside(entry.Value);
    Engine::Log::Warning("The saved state under '" + entry.Name + "' lacked usable values for " +
                         std::to_string(notes.Defaulted.size()) + " field(s), which start as in a new game: " + fields +
                         "; the stored value as it was: " + KeptNote(file) + ".");
}

namespace {

// The store's four keys of the saved state, made once per identifier rather than at every save.
struct SaveKeys {
    std::string Identifier;
    std::string Value, Seal, Backup, BackupSeal;
};

const SaveKeys& Keys() {
    static SaveKeys keys;
    if (keys.Value.empty() || keys.Identifier != Engine::Application::Identifier()) {
        keys.Identifier = Engine::Application::Identifier();
        keys.Value = JsonSerialization::ValueKey();
        keys.Seal = JsonSerialization::SealKey();
        keys.Backup = JsonSerialization::BackupKey();
        keys.BackupSeal = JsonSerialization::BackupSealKey();
    }
    return keys;
}

// The backup that the next write puts in the backup file, if the last StoreValue made one. The entries stay
// between saves, so that a save refills their strings instead of making a new map.
struct Pending {
    std::map<std::string, std::string> Entries;
    bool Set = false;
};

Pending& PendingBackup() {
    static Pending pending;
    return pending;
}

// The value this process last stored with its seal. While the store still holds both, the value is good by
// construction, and a save need not hash it again to know that it may become the backup.
struct Sealed {
    std::string Value;
    std::string Seal;
};

Sealed& LastSealed() {
    static Sealed last;
    return last;
}

// Whether the store holds the value this process last sealed, under its seal.
bool HoldsLastSealed(const std::string& value, const std::string& sealKey) {
    const std::string* seal = Engine::PlayerPrefs::Find(sealKey);
    const Sealed& last = LastSealed();
    return seal && *seal == last.Seal && value == last.Value;
}

// A value fit to be the backup: its seal matches, or, unsealed, it deciphers to a JSON object.
bool IsGood(const std::string& value, const std::string& sealKey) {
    if (HoldsLastSealed(value, sealKey)) return true;
    if (const std::string* seal = Engine::PlayerPrefs::Find(sealKey)) return EncryptionHelper::CheckSeal(value, *seal);
    const std::optional<std::string> text = EncryptionHelper::Decrypt(value);
    return text && IsJsonObjectText(*text);
}

}  // namespace

void JsonSerialization::StoreValue(std::string value) {
    const SaveKeys& keys = Keys();
    Sealed& last = LastSealed();
    // Sealed first: the same seal is the same value, which spares comparing the values themselves.
    std::string seal = EncryptionHelper::Seal(value);
    std::optional<std::string> backup;
    std::optional<std::string> backupSeal;
    // A bad value was kept aside when it was loaded, and must not push the good backup out. With no value at all
    // (a new game's first save) the backup stays as it is.
    if (const std::string* current = Engine::PlayerPrefs::Find(keys.Value)) {
        const std::string* currentSeal = Engine::PlayerPrefs::Find(keys.Seal);
        const bool same = currentSeal ? *currentSeal == seal : *current == value;
        if (!same && HoldsLastSealed(*current, keys.Seal)) {
            // The kept copy is the value itself: it moves to the backup, and the seal with it.
            backup = std::move(last.Value);
            backupSeal = std::move(last.Seal);
        } else if (!same && IsGood(*current, keys.Seal)) {
            backup = *current;
            // A seal that checked out is the seal: no need to compute it again.
            if (currentSeal) backupSeal = *currentSeal;
        }
    }
    // The backup an earlier version kept in the store moves to the backup file.
    if (const std::string* legacy = Engine::PlayerPrefs::Find(keys.Backup)) {
        if (!backup && IsGood(*legacy, keys.BackupSeal)) {
            backup = *legacy;
            backupSeal.reset();
        }
        Engine::PlayerPrefs::DeleteKey(keys.Backup);
        Engine::PlayerPrefs::DeleteKey(keys.BackupSeal);
    }
    if (backup) {
        Pending& pending = PendingBackup();
        if (pending.Entries.size() != 2 || !pending.Entries.contains(keys.Backup) ||
            !pending.Entries.contains(keys.BackupSeal))
            pending.Entries = {{keys.Backup, {}}, {keys.BackupSeal, {}}};
        pending.Entries[keys.BackupSeal] = backupSeal ? std::move(*backupSeal) : EncryptionHelper::Seal(*backup);
        pending.Entries[keys.Backup].swap(*backup);
        pending.Set = true;
        // The backup written before leaves its room to the copy below.
        if (last.Value.capacity() < value.size()) last.Value.swap(*backup);
    }
    // The last value is kept whole (a copy, far cheaper than the hash it spares the next save).
    last.Value = value;
    last.Seal = seal;
    Engine::PlayerPrefs::SetString(keys.Value, std::move(value));
    Engine::PlayerPrefs::SetString(keys.Seal, std::move(seal));
}

bool JsonSerialization::WriteThrough() {
    // The backup first: a crash between the two writes leaves the earlier value in both files, never in neither.
    bool backupWritten = true;
    if (Pending& pending = PendingBackup(); pending.Set) {
        backupWritten = Engine::PlayerPrefs::SaveBackup(pending.Entries);
        pending.Set = false;
    }
    return Engine::PlayerPrefs::Save() && backupWritten;
}

}  // namespace Ostrel::Utils
