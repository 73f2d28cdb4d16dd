#include "engine/Platform/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// File layout: a header line "OstrelPlayerPrefs <version> <entry count>", then one line per entry,
// key and value escaped and separated by a tab. The count makes a cut-off file detectable.
constexpr std::string_view Magic = "OstrelPlayerPrefs";
constexpr std::string_view FormatVersion = "1";

using Values = std::map<std::string, std::string>;

struct PrefsState {
    bool loaded = false;
    std::string loadedPath;
    Values values;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Escapes the separators and every control byte; other bytes (UTF-8 text) stay as they are.
void AppendEscaped(std::string& out, std::string_view raw) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out.push_back(Hex[c >> 4]);
                    out.push_back(Hex[c & 0xf]);
                } else {
                    out.push_back(ch);
                }
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strict inverse of AppendEscaped: anything it would never write is an error.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out.push_back('\\'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'x': {
                if (i + 2 >= text.size()) return false;
                const int high = HexValue(text[i + 1]);
                const int low = HexValue(text[i + 2]);
                if (high < 0 || low < 0) return false;
                const auto byte = static_cast<unsigned char>(high * 16 + low);
                if (byte >= 0x20 && byte != 0x7f) return false;
                out.push_back(static_cast<char>(byte));
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::string Serialize(const Values& values) {
    std::string out;
    out += Magic;
    out += ' ';
    out += FormatVersion;
    out += ' ';
    out += std::to_string(values.size());
    out += '\n';
    for (const auto& [key, value] : values) {
        AppendEscaped(out, key);
        out += '\t';
        AppendEscaped(out, value);
        out += '\n';
    }
    return out;
}

bool ParseCount(std::string_view text, size_t& count) {
    if (text.empty() || text.size() > 18) return false;
    count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// Returns an empty string on success, else why the text is not a preferences file.
std::string Parse(std::string_view text, Values& values) {
    values.clear();
    if (text.empty() || text.back() != '\n') return "it does not end with a complete line";
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    const std::string_view header = lines.front();
    const std::string prefix = std::string(Magic) + " " + std::string(FormatVersion) + " ";
    if (header.substr(0, Magic.size()) != Magic) return "the header is missing";
    if (header.substr(0, prefix.size()) != prefix) return "its format version is not supported";
    size_t count = 0;
    if (!ParseCount(header.substr(prefix.size()), count)) return "the header is malformed";
    if (lines.size() - 1 != count) {
        return "it holds " + std::to_string(lines.size() - 1) + " entries instead of " + std::to_string(count);
    }

    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const size_t tab = line.find('\t');
        std::string key;
        std::string value;
        if (tab == std::string_view::npos || !Unescape(line.substr(0, tab), key) ||
            !Unescape(line.substr(tab + 1), value)) {
            return "line " + std::to_string(n + 1) + " is malformed";
        }
        if (!values.emplace(std::move(key), std::move(value)).second) {
            return "line " + std::to_string(n + 1) + " repeats a key";
        }
    }
    return {};
}

// Returns an empty string on success, else the reason.
std::string ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrorText(errno);
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return ErrorText(error);
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

bool PathTaken(const std::string& path) {
    std::error_code ec;
    // Anything but a clear "not there" counts as taken.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames the file to the first free "<file>.corrupt-N", never replacing an earlier one, so that
// every bad file stays around for inspection. Returns the new name, or empty on failure.
std::string MoveAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = ErrorText(errno);
            return {};
        }
        // The file system cannot refuse to replace; check first instead.
#endif
        if (PathTaken(aside)) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = ErrorText(errno);
        return {};
    }
    error = "no free name";
    return {};
}

Values LoadFile(const std::string& path) {
    Values values;
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return values;

    std::string contents;
    std::string problem = ReadWholeFile(path, contents);
    if (problem.empty()) {
        problem = Parse(contents, values);
        if (!problem.empty()) problem = "cannot be parsed: " + problem;
    } else {
        problem = "cannot be read: " + problem;
    }
    if (problem.empty()) return values;

    values.clear();
    std::string moveError;
    const std::string aside = MoveAside(path, moveError);
    Log::Error("PlayerPrefs: " + path + " " + problem + "; " +
               (aside.empty() ? "could not move it aside (" + moveError + ")" : "moved it to " + aside) +
               "; starting with empty preferences");
    return values;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes next to the target and renames over it, so that a crash at any point leaves either the old
// file or the new one, never a mix.
bool WriteAtomically(const std::string& path, std::string_view contents) {
    const fs::path target(path);
    const fs::path directory = target.parent_path();
    std::error_code ec;
    if (!directory.empty()) fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("PlayerPrefs: cannot create " + directory.string() + ": " + ec.message());
        return false;
    }

    std::string temporary = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::Error("PlayerPrefs: cannot create a temporary file next to " + path + ": " + ErrorText(errno));
        return false;
    }

    const char* step = nullptr;
    if (!WriteAll(fd, contents)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "flush";
    }
    int error = step ? errno : 0;
    if (::close(fd) != 0 && !step) {
        step = "close";
        error = errno;
    }
    if (!step && std::rename(temporary.c_str(), path.c_str()) != 0) {
        step = "replace";
        error = errno;
    }
    if (step) {
        ::unlink(temporary.c_str());
        Log::Error("PlayerPrefs: cannot " + std::string(step) + " " + path + ": " + ErrorText(error));
        return false;
    }

    // Makes the rename itself durable; the data is already safe, so a failure here is not reported.
    const std::string directoryName = directory.empty() ? "." : directory.string();
    if (const int dirFd = ::open(directoryName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The store for the current identifier and data directory, read from disk when either changed.
PrefsState& Store() {
    auto& s = State();
    std::string path = PlayerPrefs::FilePath();
    if (!s.loaded || s.loadedPath != path) {
        s.values = LoadFile(path);
        s.loadedPath = std::move(path);
        s.loaded = true;
    }
    return s;
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) { return Store().values.count(key) != 0; }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const auto& values = Store().values;
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().values[key] = value; }

void PlayerPrefs::DeleteKey(const std::string& key) { Store().values.erase(key); }

void PlayerPrefs::DeleteAll() { Store().values.clear(); }

bool PlayerPrefs::Save() {
    auto& s = Store();
    return WriteAtomically(s.loadedPath, Serialize(s.values));
}

std::string PlayerPrefs::FilePath() {
    return (fs::path(Application::DataDirectory()) / (Application::Identifier() + ".prefs")).string();
}

void PlayerPrefs::Reload() {
    auto& s = State();
    s.loaded = false;
    s.loadedPath.clear();
    s.values.clear();
}

}  // namespace Engine
