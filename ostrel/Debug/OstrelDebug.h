/*
 * Turns values into text and passes them to the engine's log. The info, warning and error
 * templates share one private conversion, while exceptions go through a separate method.
 */
#pragma once

#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Core/Log.h"

namespace Ostrel {

// A static facade over the engine's log, one operation per severity; any streamable value is accepted.
class OstrelDebug {
public:
    template <class T>
    static void Log(const T& message) {
        Engine::Log::Info(ToText(message));
    }
    template <class T>
    static void LogWarning(const T& message) {
        Engine::Log::Warning(ToText(message));
    }
    template <class T>
    static void LogError(const T& message) {
        Engine::Log::Error(ToText(message));
    }
    static void LogException(const std::exception& exception);

private:
    template <class T>
    static std::string ToText(const T& message) {
        // Text is copied straight from its view, so a char pointer must not be null; other values,
        // such as the number 42, go through operator<<.
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(message));
        } else {
            std::ostringstream out;
            out << message;
            return out.str();
        }
    }
};

}  // namespace Ostrel
