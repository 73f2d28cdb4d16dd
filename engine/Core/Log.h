#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogType { Info, Warning, Error, Exception };

struct LogEntry {
    LogType Type;
    std::string Message;
};

// The engine's console log. Lines go to standard error; tests install a capture to read them.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // When set, standard error stays quiet (tests, console runs that keep stderr clean).
    static void SetMuted(bool muted);
    static bool Muted();

    static const char* TypeName(LogType type);
};

// Collects every log line written while it lives; captures nest, the innermost sees each line first,
// and every capture on the stack records it.
class LogCapture {
public:
    explicit LogCapture(bool muteStandardError = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogType type, std::string_view fragment) const;
    int Count(LogType type) const;
    void Clear() { entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries;
    bool previousMuted;
};

}  // namespace Engine
