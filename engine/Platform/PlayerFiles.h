#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Engine {

// Small text files the player carries away or brings in (a saved game's code): on the desktop in the user's
// documents folder, in a browser a download and the page's file chooser (the web backend installs those).
class PlayerFiles {
public:
    // Larger files are not read: what comes in is never a big file.
    static constexpr std::size_t MaxReadBytes = 64 * 1024;

    // Writes contents under name (a plain file name, no folder) and answers where it went, for the player; nothing
    // when it could not be written (logged).
    static std::optional<std::string> Save(const std::string& name, const std::string& contents);

    using Chosen = std::function<void(std::optional<std::string> contents)>;
    // Brings in a text file: in a browser the one the player chooses; on the desktop the newest file of the
    // documents folder whose name starts with prefix and ends with suffix. The answer comes on the main thread;
    // nothing when there was none, or it was unreadable or too large.
    static void Open(const std::string& prefix, const std::string& suffix, Chosen answer);

    // The desktop's documents folder: XDG_DOCUMENTS_DIR, else ~/Documents where it is, else the home folder.
    static std::string DocumentsDirectory();
    // Tests write elsewhere.
    static void SetDocumentsDirectory(std::string directory);

    using Saver = std::function<std::optional<std::string>(const std::string& name, const std::string& contents)>;
    using Opener = std::function<void(const std::string& prefix, const std::string& suffix, Chosen answer)>;
    static void SetHandlers(Saver saver, Opener opener);
    static void Reset();
};

}  // namespace Engine
