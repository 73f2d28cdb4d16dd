#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace App::Lab {

// The lab's care with its report folder: it can be written before a run starts, every file is written whole or
// not at all and each one that is not is named, and nothing is written through a symbolic link placed in it.
class ReportFiles {
public:
    // Every temporary the lab makes in a report folder starts so (a stop removes them).
    static constexpr const char* TemporaryPrefix = ".ostrel-lab-";

    struct File {
        std::string name;
        std::string text;
    };

    // Makes the folder when it is not there (created tells whether it did), checks that a file can be made in it,
    // and refuses a folder holding a link under a name of the report's kinds. False with error naming the problem.
    static bool Prepare(const std::filesystem::path& folder, bool& created, std::string& error);
    // Writes text to path whole or not at all: into a temporary beside it, renamed over it once complete. A link
    // there is refused, never written through. On failure, false with error naming the file (as NotWritten).
    static bool Write(const std::filesystem::path& path, const std::string& text, std::string& error);
    // Writes each file into the folder as Write does, going on past a failure: false with a line in error for
    // each file that could not be written.
    static bool WriteEach(const std::filesystem::path& folder, const std::vector<File>& files, std::string& error);
    // Runs gnuplot in the folder on the script (as written to plots.gp there). Each picture it names ("set
    // output 'NAME'") is drawn into a temporary and renamed into place only when it is complete (a PNG to its end
    // chunk, an SVG to its closing tag). False with a line in error for gnuplot's failure and for every picture
    // not drawn whole; no cut or empty picture is left, nor an earlier run's of that name.
    static bool Plot(const std::filesystem::path& folder, const std::string& script, std::string& error);
    // A file of the report that this run could not write, and why: an older file of that name is removed (the
    // folder holds this run's files or none) and errors gets a line naming it.
    static void NotWritten(const std::filesystem::path& path, const std::string& why, std::string& errors);
    // Adds a line to a list of errors.
    static void AddError(std::string& errors, const std::string& error);
    // Text as one CSV cell: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
    static std::string CsvText(const std::string& text);
};

// printf-style text for the report's tables and summary (a line of at most 255 characters).
inline std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace App::Lab
