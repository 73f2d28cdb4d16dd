/*
 * Sends each log line to the live captures and then, unless muted, to standard error. The level
 * methods all go through Write. A LogCapture adds itself to a shared list when built and removes
 * itself when destroyed, saving and restoring the shared muted flag around its life.
 */
#include "engine/Core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

namespace {
bool muted = false;
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
}  // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Exception:
            return "exception";
    }
    return "info";
}

void Log::Write(LogType type, std::string_view message) {
    // Captures record even while output is muted, and keep their own copy of the text.
    for (LogCapture* capture : Captures()) capture->entries.push_back({type, std::string(message)});
    if (!muted) {
        // A string_view need not end in a null, so the length is passed along with the pointer.
        std::fprintf(stderr, "[%s] %.*s\n", TypeName(type), static_cast<int>(message.size()), message.data());
    }
}

void Log::Info(std::string_view message) {
    Write(LogType::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogType::Exception, message);
}
void Log::SetMuted(bool value) {
    muted = value;
}
bool Log::Muted() {
    return muted;
}

LogCapture::LogCapture(bool muteStandardError) : previousMuted(muted) {
    if (muteStandardError) muted = true;
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
    // Captures must end newest first: were the outer of two muting captures to go first, the inner
    // would restore true and leave output muted.
    muted = previousMuted;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // An empty fragment matches as soon as there is one entry.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.Message.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view fragment) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.Type == type && e.Message.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(LogType type) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.Type == type; }));
}

}  // namespace Engine
