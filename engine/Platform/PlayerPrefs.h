#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The application's key-value preferences store: string values, kept in one file per application
// identifier under Application::DataDirectory(). Loaded lazily on first use; Save() writes through.
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    // The stored value, or defaultValue when the key is absent.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // The stored value itself, or null when the key is absent; good until the store next changes.
    static const std::string* Find(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static void SetString(const std::string& key, std::string&& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk atomically (temporary file, flush, rename). Returns false on failure (logged).
    static bool Save();
    // Whether Save waits for the disk to hold the file (on by default). The rename stays atomic either way; only
    // a store that is thrown away after the run (the balance lab's) has nothing to lose by not waiting.
    static void SetWaitForDisk(bool wait);
    // Called after every Save with its result: a platform whose files live in memory until it copies them to
    // lasting storage (the web page's IndexedDB) starts that copy here. Null removes it.
    static void SetSavedHook(std::function<void(bool saved)> hook);

    // The file that backs the store for the current identifier and data directory. When it is a symbolic link
    // to a file, saves replace that file and the link stays.
    static std::string FilePath();

    // A second store file beside the store ("<store file>.backup"), of the same format and replaced the same
    // atomic way, for what must survive damage to the store file (the saved game's backup).
    static std::string BackupFilePath();
    // Its entries as read now (damaged lines cost their own entry only, as for the store); empty when absent.
    static std::map<std::string, std::string> ReadBackup();
    // Replaces the backup file's entries. Returns false on failure (logged).
    static bool SaveBackup(const std::map<std::string, std::string>& values);

    // The largest store file that is read or written. The game's entries, the remote configuration's cache
    // (64 KiB, up to four times that escaped) and the services' tables stay far below it.
    static constexpr std::size_t MaxFileBytes = 1u << 20;
    // How many unreadable stores are moved aside ("<store file>.corrupt-N"); later ones stay where they are
    // until the next save replaces them.
    static constexpr int MaxCorruptFiles = 8;
    // Keeps contents for diagnosis in a file of its own beside the store ("<store file>.kept-N"), never in the
    // store itself. At most MaxKeptFiles are kept (the first ones: they show how trouble started) and each holds
    // at most MaxKeptBytes (longer contents are cut). Contents already kept in such a file are not kept again.
    // Returns the file's path (the earlier one when already kept), or empty when nothing could be kept (logged).
    static std::string KeepAside(std::string_view contents);
    static constexpr int MaxKeptFiles = 8;
    static constexpr std::size_t MaxKeptBytes = 1u << 20;
    // The files KeepAside has written for the current store, in the order they were kept.
    static std::vector<std::string> KeptFiles();
    // Forgets the in-memory copy so the next call reads the file again (a relaunch, tests).
    static void Reload();
};

}  // namespace Engine
