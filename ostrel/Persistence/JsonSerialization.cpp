#include "ostrel/Persistence/JsonSerialization.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"

namespace Ostrel::Utils {

namespace {

void AppendString(std::string_view text, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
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
        std::from_chars(out.data() + start, out.data() + out.size(), back);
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
        case JsonReadResult::Read: return "readable";
        case JsonReadResult::NotJson: return "the deciphered text is not JSON";
        case JsonReadResult::NotObject: return "the deciphered JSON text is not an object";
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
        case Type::string: AppendString(value.get_ref<const std::string&>(), out); break;
        case Type::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Type::number_integer: AppendChars(value.get<int64_t>(), out); break;
        case Type::number_unsigned: AppendChars(value.get<uint64_t>(), out); break;
        case Type::number_float: AppendFloatingPoint(value.get<double>(), out); break;
        // Binary and discarded values are not JSON; like an absent value they read as null.
        case Type::null:
        case Type::binary:
        case Type::discarded: out += "null"; break;
    }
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
}

std::string JsonSerialization::UnreadableKey() { return Engine::Application::Identifier() + ".unreadable"; }

void JsonSerialization::KeepUnreadable(const std::string& storedValue, std::string_view problem) {
    const std::string keptKey = UnreadableKey();
    std::string message = "The saved state is unreadable (";
    message += problem;
    message += "); starting a new game. ";
    if (Engine::PlayerPrefs::HasKey(keptKey)) {
        message += "An earlier unreadable value is kept under '" + keptKey + "' already; this one is not kept.";
    } else {
        Engine::PlayerPrefs::SetString(keptKey, storedValue);
        // Flushed now: the new game saves only once its tutorial is done, and the value must not wait for that.
        Engine::PlayerPrefs::Save();
        message += "The stored value (" + std::to_string(storedValue.size()) + " characters) is kept under '" +
                   keptKey + "'.";
    }
    Engine::Log::Error(message);
}

}  // namespace Ostrel::Utils
