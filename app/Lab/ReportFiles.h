#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace App::Lab {

// The lab's care with its report folder: it can be written before a run starts, every file is written whole or
// reported by name, and nothing is written through a symbolic link placed in it.
class ReportFiles {
public:
    // Makes the folder when it is not there (created tells whether it did), checks that a file can be made in it,
    // and refuses a folder holding a link under a name of the report's kinds. False with error naming the problem.
    static bool Prepare(const std::filesystem::path& folder, bool& created, std::string& error);
    // Writes text to path, never through a link; false with error naming the file when any write fails.
    static bool Write(const std::filesystem::path& path, const std::string& text, std::string& error);
    // Every picture in the folder is complete (a PNG to its end chunk, an SVG to its closing tag); false with
    // error naming the first that is empty or cut (a full disk, say).
    static bool CheckPictures(const std::filesystem::path& folder, std::string& error);
};

// printf-style text for the report's tables and summary (a line of at most 255 characters).
inline std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace App::Lab
