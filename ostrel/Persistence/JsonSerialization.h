#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Application.h"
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

// A record that can be saved: default-constructible (a new game) with the two text functions found
// next to it by argument-dependent lookup. FromJsonText must not throw: a bad save must never stop start-up.
template <class T>
concept JsonRecord = std::default_initializable<T> && requires(const T& record, T& target, std::string_view text) {
    { ToJsonText(record) } -> std::convertible_to<std::string>;
    { FromJsonText(text, target) } noexcept -> std::same_as<JsonReadResult>;
};

// Compact JSON text of a tree (no spaces). Unlike nlohmann's dump, a number that is exactly a float prints as
// the shortest text that reads back (through a double) to that float, since our records hold floats, not
// doubles; always with a fraction or exponent ("100.0") so that it reads back as a float. String bytes are
// escaped but not checked for UTF-8 (Encrypt refuses text that is not).
void AppendJsonText(const nlohmann::ordered_json& value, std::string& out);
std::string WriteJsonText(const nlohmann::ordered_json& value);

// Keeps one record as an enciphered JSON entry of the preferences store, under the application's identifier.
class JsonSerialization {
public:
    // The stored record, or a new one when none is stored. A stored value that cannot be read is logged,
    // kept under UnreadableKey() for diagnosis, and a new record is returned.
    template <JsonRecord T>
    static T LoadJSON();

    // Replaces the stored record and writes the store through to disk before returning.
    template <JsonRecord T>
    static void SaveJSON(const T& data);

    // Erases every entry of the application's preferences store.
    static void DeleteJSON();

    // Where an unreadable stored value is kept. The first one kept stays: a later one never replaces it.
    static std::string UnreadableKey();

private:
    // Logs why the stored value is unreadable and keeps it, unless an earlier one is kept already.
    static void KeepUnreadable(const std::string& storedValue, std::string_view problem);
};

namespace detail {

// SaveJSON without the store's flush, so that benchmarks can time our part apart from the disk.
template <JsonRecord T>
void StoreJSON(const T& data) {
    Engine::PlayerPrefs::SetString(Engine::Application::Identifier(), EncryptionHelper::Encrypt(ToJsonText(data)));
}

}  // namespace detail

template <JsonRecord T>
T JsonSerialization::LoadJSON() {
    const std::string& key = Engine::Application::Identifier();
    if (!Engine::PlayerPrefs::HasKey(key)) return T{};

    const std::string stored = Engine::PlayerPrefs::GetString(key);
    DecryptStatus status = DecryptStatus::Ok;
    std::optional<std::string> text = EncryptionHelper::Decrypt(stored, status);
    if (!text) {
        KeepUnreadable(stored, Describe(status));
        return T{};
    }
    T data{};
    const JsonReadResult result = FromJsonText(std::string_view(*text), data);
    if (result != JsonReadResult::Read) {
        KeepUnreadable(stored, Describe(result));
        return T{};
    }
    return data;
}

template <JsonRecord T>
void JsonSerialization::SaveJSON(const T& data) {
    detail::StoreJSON(data);
    Engine::PlayerPrefs::Save();
}

}  // namespace Ostrel::Utils
