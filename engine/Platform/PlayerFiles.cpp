/*
 * Saves and opens small files through installed handlers, or through the documents folder where a
 * handler is empty. Handlers and folder override share one state, looked up on each call, so a
 * change takes effect from the next call. Without an opener, the answer runs before Open returns.
 */
#include "engine/Platform/PlayerFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct FilesState {
    PlayerFiles::Saver saver;
    PlayerFiles::Opener opener;
    std::string documents;
};

// Built on first use, so it is ready whatever order static objects are constructed in.
FilesState& State() {
    static FilesState state;
    return state;
}

// Keeps a save inside the folder: "code.txt" passes, while "", "..", ".code", "a/b" and "a\b" are
// refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::optional<std::string> SaveToDocuments(const std::string& name, const std::string& contents) {
    if (!IsPlainName(name)) {
        Log::Warning("PlayerFiles: refused a file name that is not plain: " + name);
        return std::nullopt;
    }
    const std::filesystem::path path = std::filesystem::path(PlayerFiles::DocumentsDirectory()) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // Closing flushes what is still buffered, so the check below covers a failed open, write or
    // flush alike.
    out.close();
    if (!out) {
        Log::Warning("PlayerFiles: cannot write " + path.string());
        return std::nullopt;
    }
    return path.string();
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A file of exactly 65536 bytes is still read; one byte more gives nothing.
    if (error || size > PlayerFiles::MaxReadBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string contents(static_cast<std::size_t>(size), '\0');
    // A file that shrank since it was measured fails here; an empty one gives an empty string, not
    // nothing.
    if (!in.read(contents.data(), static_cast<std::streamsize>(contents.size()))) return std::nullopt;
    return contents;
}

void OpenNewestInDocuments(const std::string& prefix, const std::string& suffix, const PlayerFiles::Chosen& answer) {
    std::error_code error;
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& entry : std::filesystem::directory_iterator(PlayerFiles::DocumentsDirectory(), error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const auto time = entry.last_write_time(error);
        // With equal times the entry met first stays. An entry whose time cannot be read is passed
        // over.
        if (!error && (newest.empty() || time > newestTime)) {
            newest = entry.path();
            newestTime = time;
        }
    }
    // Only the newest match is tried: if it is too large or unreadable, the answer is nothing,
    // even when an older one would do.
    answer(newest.empty() ? std::nullopt : ReadSmallFile(newest));
}
}  // namespace

std::optional<std::string> PlayerFiles::Save(const std::string& name, const std::string& contents) {
    return State().saver ? State().saver(name, contents) : SaveToDocuments(name, contents);
}

void PlayerFiles::Open(const std::string& prefix, const std::string& suffix, Chosen answer) {
    if (State().opener)
        State().opener(prefix, suffix, std::move(answer));
    else
        OpenNewestInDocuments(prefix, suffix, answer);
}

std::string PlayerFiles::DocumentsDirectory() {
    if (!State().documents.empty()) return State().documents;
    // A variable set to an empty string counts as unset, here and for HOME.
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return ".";
    std::error_code error;
    const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
    return std::filesystem::is_directory(documents, error) ? documents.string() : std::string(home);
}

void PlayerFiles::SetDocumentsDirectory(std::string directory) {
    State().documents = std::move(directory);
}

// Replaces both handlers at once; an empty one brings back the documents folder for its half.
void PlayerFiles::SetHandlers(Saver saver, Opener opener) {
    State().saver = std::move(saver);
    State().opener = std::move(opener);
}

void PlayerFiles::Reset() {
    State() = FilesState{};
}

namespace {
const ProcessState::Entry playerFilesReset{"player files", ProcessState::Scope::Machine, ProcessState::EngineRank,
                                           &PlayerFiles::Reset};
}  // namespace

}  // namespace Engine
