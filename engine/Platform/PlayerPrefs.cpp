#include "engine/Platform/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"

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
    // What loadedPath was made of: comparing these is far cheaper than making the path on every access.
    std::string loadedDirectory;
    std::string loadedIdentifier;
    Values values;
    // The store whose leftover temporaries this run has cleared.
    std::string clearedFor;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Escapes the separators and every control byte; other bytes (UTF-8 text) stay as they are.
void AppendEscaped(std::string& out, std::string_view raw) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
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
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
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
            default:
                return false;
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

// What reading a store's text found. A damaged line costs its own entry only: everything intact is read.
struct ParseReport {
    // False when the text is not a store of this format at all (nothing in it can be trusted).
    bool Recognized = false;
    // What was wrong, one note per fault; empty for a store as we write it.
    std::vector<std::string> Problems;
};

bool IsValidHeader(std::string_view header, size_t& count) {
    const std::string prefix = std::string(Magic) + " " + std::string(FormatVersion) + " ";
    return header.substr(0, prefix.size()) == prefix && ParseCount(header.substr(prefix.size()), count);
}

bool ParseEntry(std::string_view line, std::string& key, std::string& value) {
    const size_t tab = line.find('\t');
    return tab != std::string_view::npos && Unescape(line.substr(0, tab), key) && Unescape(line.substr(tab + 1), value);
}

// Reads every intact entry. Line endings (CRLF), a missing final newline and blank lines are read as our own
// format; a line that does not parse, a key that appears twice (which line is right cannot be told) and a last
// line cut short are dropped and reported; a count that does not match reports a store cut short or grown.
ParseReport Parse(std::string_view text, Values& values) {
    values.clear();
    ParseReport report;
    if (text.empty()) {
        report.Problems.push_back("it is empty");
        return report;
    }
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    const bool lastTerminated = text.back() == '\n';

    const std::string_view header = lines.front();
    size_t count = 0;
    const bool headerValid = IsValidHeader(header, count);
    if (!headerValid) {
        const std::string named = std::string(Magic) + " ";
        if (header.substr(0, named.size()) == named) {
            const std::string_view rest = header.substr(named.size());
            // Another version may escape differently: none of its lines can be trusted.
            if (rest.substr(0, rest.find(' ')) != FormatVersion) {
                report.Problems.push_back("its format version is not supported");
                return report;
            }
            report.Problems.push_back("the header is malformed");
        } else {
            report.Problems.push_back("the header is missing");
        }
    }

    std::map<std::string, size_t> lineOfKey;
    std::vector<std::string> repeated;
    size_t entryLines = 0;
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty()) continue;  // never written by us: a blank line carries nothing
        ++entryLines;
        const bool last = n + 1 == lines.size();
        // Without its newline the last line is whole only if it is the last entry the header announced.
        if (last && !lastTerminated && (!headerValid || entryLines != count)) {
            report.Problems.push_back("its last line (" + std::to_string(n + 1) + ") is cut short");
            --entryLines;
            break;
        }
        std::string key;
        std::string value;
        if (!ParseEntry(line, key, value)) {
            report.Problems.push_back("line " + std::to_string(n + 1) + " is malformed");
            continue;
        }
        if (lineOfKey.count(key)) {
            repeated.push_back(key);
            report.Problems.push_back("line " + std::to_string(n + 1) + " repeats a key");
            continue;
        }
        lineOfKey.emplace(key, n);
        values.emplace(std::move(key), std::move(value));
    }
    for (const std::string& key : repeated) values.erase(key);
    if (headerValid && entryLines != count) {
        report.Problems.push_back("it holds " + std::to_string(entryLines) + " entries instead of " +
                                  std::to_string(count));
    }
    report.Recognized = headerValid || !values.empty();
    return report;
}

// Returns an empty string on success, else the reason. Only a regular file of at most MaxFileBytes is read:
// a FIFO would block the start for good and a device like /dev/zero never ends.
std::string ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    // Non-blocking, so that opening a FIFO cannot wait for a writer; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ErrorText(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return ErrorText(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return "it is not a regular file";
    }
    if (static_cast<uint64_t>(info.st_size) > PlayerPrefs::MaxFileBytes) {
        ::close(fd);
        return "it is " + std::to_string(info.st_size) + " bytes, more than the " +
               std::to_string(PlayerPrefs::MaxFileBytes) + " a store may have";
    }
    contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            contents.clear();
            return ErrorText(error);
        }
        contents.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (contents.size() > PlayerPrefs::MaxFileBytes) {
            ::close(fd);
            contents.clear();
            return "it grew past the " + std::to_string(PlayerPrefs::MaxFileBytes) + " bytes a store may have";
        }
    }
    ::close(fd);
    return {};
}

bool PathTaken(const std::string& path) {
    std::error_code ec;
    // Anything but a clear "not there" counts as taken.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames the file to the first free "<file>.corrupt-N", never replacing an earlier one, so that bad files stay
// around for inspection: the first MaxCorruptFiles of them (they show how trouble started). Returns the new name,
// or empty when it was not moved (error says why).
std::string MoveAside(const std::string& path, std::string& error) {
    for (int n = 1; n <= PlayerPrefs::MaxCorruptFiles; ++n) {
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
    error = std::to_string(PlayerPrefs::MaxCorruptFiles) +
            " bad stores are kept beside it already; the next save replaces it";
    return {};
}

// The file a save replaces. A store that is a link (kept in a synced folder, say) stays one: the save replaces
// the file it points to. Only a link to a regular file, or to a name not there yet, is followed.
std::string WriteTarget(const std::string& path) {
    fs::path current(path);
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(current, ec)); ++hop) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return path;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const fs::file_type type = fs::symlink_status(current, ec).type();
    return type == fs::file_type::regular || type == fs::file_type::not_found ? current.string() : path;
}

std::string BackupOf(const std::string& store) {
    return store + ".backup";
}

// mkstemp's names for a file's temporaries: "<file>.tmp." and six characters.
bool IsTemporaryOf(const std::string& fileName, const std::string& name) {
    const std::string prefix = name + ".tmp.";
    return fileName.size() == prefix.size() + 6 && fileName.compare(0, prefix.size(), prefix) == 0;
}

// A save holds a lock on its temporary file for as long as the file has its name (see CreateTemporary), so that
// a start in another process on the same data folder can tell a save under way from one that was cut off: a
// temporary is removed only when its lock can be had, and only while its name is still that file's.
bool RemoveIfAbandoned(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Where the file system has no locks the writer could take none either: such a temporary goes as it always did.
    if (!abandoned && errno != EWOULDBLOCK && errno != EINTR) abandoned = true;
    struct stat opened {};
    struct stat named {};
    const bool removed = abandoned && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                         named.st_ino == opened.st_ino && ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A save cut off between creating its temporary file and the rename leaves the file behind. The first use of the
// store in a run clears away those of the store and of its backup, beside them and beside the files their links
// point to, whichever of them is read later (only regular files of exactly that name pattern).
void RemoveLeftoverTemporaries(const std::string& store) {
    std::map<fs::path, std::vector<std::string>> namesIn;
    for (const std::string& file : {store, BackupOf(store)}) {
        for (const fs::path& target : {fs::path(file), fs::path(WriteTarget(file))}) {
            auto& names = namesIn[target.parent_path().empty() ? fs::path(".") : target.parent_path()];
            if (std::find(names.begin(), names.end(), target.filename().string()) == names.end())
                names.push_back(target.filename().string());
        }
    }
    int removed = 0;
    for (const auto& [directory, names] : namesIn) {
        std::error_code ec;
        for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string fileName = it->path().filename().string();
            const bool ours = std::any_of(names.begin(), names.end(),
                                          [&](const std::string& name) { return IsTemporaryOf(fileName, name); });
            std::error_code typeError;
            if (ours && it->is_regular_file(typeError) && RemoveIfAbandoned(it->path())) ++removed;
        }
    }
    if (removed > 0)
        Log::Info("PlayerPrefs: removed " + std::to_string(removed) + " temporary file(s) of interrupted saves of " +
                  store);
}

// Once per run and store, before the store or its backup is first read or written.
void RemoveLeftoverTemporariesOnce(const std::string& store) {
    auto& s = State();
    if (s.clearedFor == store) return;
    s.clearedFor = store;
    RemoveLeftoverTemporaries(store);
}

Values LoadFile(const std::string& path) {
    Values values;
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return values;
    // A link whose file is not there yet (a synced folder before its first save) is an empty store, not a bad one.
    if (fs::status(path, ec).type() == fs::file_type::not_found && ec == std::errc::no_such_file_or_directory)
        return values;

    std::string contents;
    std::string problem = ReadWholeFile(path, contents);
    ParseReport report;
    if (problem.empty()) {
        report = Parse(contents, values);
        if (report.Problems.empty()) return values;
        std::string problems;
        for (const std::string& p : report.Problems) problems += (problems.empty() ? "" : "; ") + p;
        problem = "cannot be parsed: " + problems;
        if (!values.empty()) {
            // The intact entries are read; the file as it was is kept for diagnosis, and the next save rewrites it.
            // When as many files are kept as may be, the first ones tell more than this one.
            const bool room = PlayerPrefs::KeptFiles().size() < static_cast<size_t>(PlayerPrefs::MaxKeptFiles);
            const std::string kept = room ? PlayerPrefs::KeepAside(contents) : std::string();
            Log::Error("PlayerPrefs: " + path + " " + problem + "; read the " + std::to_string(values.size()) +
                       " intact entries" + (kept.empty() ? "" : "; the file as it was is kept in " + kept));
            return values;
        }
    } else {
        problem = "cannot be read: " + problem;
    }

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

bool waitForDisk = true;

// Closes its descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int fd;
};

// Creates a save's temporary file beside path, locked for as long as it has its name (see RemoveIfAbandoned).
// A start elsewhere may remove the file between its creation and the lock: then the lock is busy or finds the
// file without a name, and another one is made. Returns the descriptor, or -1 (errno says why).
int CreateTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        temporary = path + ".tmp.XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A file system without locks: the save goes on unlocked.
            if (errno != EWOULDBLOCK && errno != EINTR) return fd;
            ::close(fd);
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}

// Writes next to the target and renames over it, so that a crash at any point leaves either the old
// file or the new one, never a mix.
bool WriteAtomically(const std::string& store, std::string_view contents) {
    if (contents.size() > PlayerPrefs::MaxFileBytes) {
        // It would not be read back: keep the file on disk as it is.
        Log::Error("PlayerPrefs: not saving " + store + ": " + std::to_string(contents.size()) +
                   " bytes, more than the " + std::to_string(PlayerPrefs::MaxFileBytes) + " a store may have");
        return false;
    }
    const std::string path = WriteTarget(store);
    const fs::path target(path);
    const fs::path directory = target.parent_path();
    std::error_code ec;
    if (!directory.empty()) fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("PlayerPrefs: cannot create " + directory.string() + ": " + ec.message());
        return false;
    }

    std::string temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        Log::Error("PlayerPrefs: cannot create a temporary file next to " + path + ": " + ErrorText(errno));
        return false;
    }
    // The lock goes with the last descriptor of the file: this one keeps it until the temporary has gone.
    const Descriptor lock(::fcntl(fd, F_DUPFD_CLOEXEC, 0));

    const char* step = nullptr;
    if (!WriteAll(fd, contents)) {
        step = "write";
    } else if (waitForDisk && ::fsync(fd) != 0) {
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

    if (!waitForDisk) return true;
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
    if (s.loaded && s.loadedDirectory == Application::DataDirectory() &&
        s.loadedIdentifier == Application::Identifier())
        return s;
    std::string path = PlayerPrefs::FilePath();
    if (!s.loaded || s.loadedPath != path) {
        RemoveLeftoverTemporariesOnce(path);
        s.values = LoadFile(path);
        s.loadedPath = std::move(path);
        s.loaded = true;
    }
    s.loadedDirectory = Application::DataDirectory();
    s.loadedIdentifier = Application::Identifier();
    return s;
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().values.count(key) != 0;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const auto& values = Store().values;
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

const std::string* PlayerPrefs::Find(const std::string& key) {
    const auto& values = Store().values;
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().values[key] = value;
}

void PlayerPrefs::SetString(const std::string& key, std::string&& value) {
    Store().values[key] = std::move(value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().values.erase(key);
}

void PlayerPrefs::DeleteAll() {
    Store().values.clear();
}

void PlayerPrefs::SetWaitForDisk(bool wait) {
    waitForDisk = wait;
}

namespace {
std::function<void(bool)>& SavedHook() {
    static std::function<void(bool)> hook;
    return hook;
}
}  // namespace

void PlayerPrefs::SetSavedHook(std::function<void(bool saved)> hook) {
    SavedHook() = std::move(hook);
}

bool PlayerPrefs::Save() {
    auto& s = Store();
    const bool saved = WriteAtomically(s.loadedPath, Serialize(s.values));
    if (SavedHook()) SavedHook()(saved);
    return saved;
}

std::string PlayerPrefs::BackupFilePath() {
    return BackupOf(FilePath());
}

std::map<std::string, std::string> PlayerPrefs::ReadBackup() {
    RemoveLeftoverTemporariesOnce(FilePath());
    return LoadFile(BackupFilePath());
}

bool PlayerPrefs::SaveBackup(const std::map<std::string, std::string>& values) {
    RemoveLeftoverTemporariesOnce(FilePath());
    return WriteAtomically(BackupFilePath(), Serialize(values));
}

std::string PlayerPrefs::FilePath() {
    return (fs::path(Application::DataDirectory()) / (Application::Identifier() + ".prefs")).string();
}

namespace {
std::string KeptPath(const std::string& store, int n) {
    return store + ".kept-" + std::to_string(n);
}

bool SameContents(const std::string& file, std::string_view contents) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size != contents.size()) return false;
    std::string existing;
    return ReadWholeFile(file, existing).empty() && existing == contents;
}
}  // namespace

std::vector<std::string> PlayerPrefs::KeptFiles() {
    std::vector<std::string> files;
    const std::string store = FilePath();
    for (int n = 1; n <= MaxKeptFiles; ++n)
        if (PathTaken(KeptPath(store, n))) files.push_back(KeptPath(store, n));
    return files;
}

std::string PlayerPrefs::KeepAside(std::string_view contents) {
    const std::string store = FilePath();
    const std::string_view kept = contents.substr(0, std::min(contents.size(), MaxKeptBytes));
    const fs::path directory = fs::path(store).parent_path();
    std::error_code ec;
    if (!directory.empty()) fs::create_directories(directory, ec);
    for (int n = 1; n <= MaxKeptFiles; ++n) {
        const std::string file = KeptPath(store, n);
        if (PathTaken(file)) {
            if (SameContents(file, kept)) return file;
            continue;
        }
        // O_EXCL: never write through a name that appeared meanwhile (or a link placed there).
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            Log::Error("PlayerPrefs: cannot keep a value aside in " + file + ": " + ErrorText(errno));
            return {};
        }
        const bool written = WriteAll(fd, kept) && ::fsync(fd) == 0;
        const int error = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(file.c_str());
            Log::Error("PlayerPrefs: cannot write " + file + ": " + ErrorText(written ? errno : error));
            return {};
        }
        if (kept.size() < contents.size())
            Log::Warning("PlayerPrefs: kept the first " + std::to_string(kept.size()) + " of " +
                         std::to_string(contents.size()) + " bytes in " + file);
        return file;
    }
    Log::Error("PlayerPrefs: " + std::to_string(MaxKeptFiles) + " values are kept beside " + store +
               " already; this one (" + std::to_string(contents.size()) + " bytes) is not kept");
    return {};
}

void PlayerPrefs::Reload() {
    auto& s = State();
    s.loaded = false;
    s.loadedPath.clear();
    s.values.clear();
    s.clearedFor.clear();
}

namespace {
const Engine::ProcessState::Entry preferencesReset{"preferences", Engine::ProcessState::Scope::Machine,
                                                   Engine::ProcessState::EngineRank, &PlayerPrefs::Reload};
}  // namespace

}  // namespace Engine
