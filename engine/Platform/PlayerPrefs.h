#pragma once

#include <map>
#include <optional>
#include <cstddef>
#include <functional>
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
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk atomically (temporary file, flush, rename). Returns false on failure (logged).
    static bool Save();
    // Called after every Save with its result: a platform whose files live in memory until it copies them to
    // lasting storage (the web page's IndexedDB) starts that copy here. Null removes it.
    static void SetSavedHook(std::function<void(bool saved)> hook);

    // The file that backs the store for the current identifier and data directory.
    static std::string FilePath();

    // The largest store file that is read. A store is a few kilobytes; anything far larger is not ours.
    static constexpr std::size_t MaxFileBytes = 64u << 20;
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
