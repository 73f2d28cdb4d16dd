#pragma once

#include <map>
#include <optional>
#include <string>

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

    // The file that backs the store for the current identifier and data directory.
    static std::string FilePath();
    // Forgets the in-memory copy so the next call reads the file again (a relaunch, tests).
    static void Reload();
};

}  // namespace Engine
