/*
 * Guards the writing of a report at three stages. Prepare makes the output folder and proves it
 * can be written before the run, Write stores one text file and reports any failure down to the
 * close, and CheckPictures looks afterwards at the end of each plot to see that it is complete.
 * Each returns false with a readable message in error.
 */
#include "app/Lab/ReportFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace App::Lab {

namespace {

bool IsReportKind(const std::filesystem::path& name) {
    const std::string ext = name.extension().string();
    return ext == ".csv" || ext == ".md" || ext == ".gp" || ext == ".png" || ext == ".svg" || ext == ".json" ||
           ext == ".log";
}

// Reads at most the last bytes of a file: for 1000 bytes and a limit of 64 it starts at 936. A
// file that cannot be opened gives a size of -1 and so an empty string, the same as an empty file.
std::string Tail(const std::filesystem::path& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    const std::streamoff from =
        size > static_cast<std::streamoff>(bytes) ? size - static_cast<std::streamoff>(bytes) : 0;
    in.seekg(from);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// created is true only when this call made the folder; one that already existed gives false
// without being an error.
bool ReportFiles::Prepare(const std::filesystem::path& folder, bool& created, std::string& error) {
    std::error_code ec;
    created = std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        error =
            "--out: cannot make the folder '" + folder.string() + "': " + (ec ? ec.message() : "it is not a folder");
        return false;
    }
    // A file made and removed again: a folder that takes none (/proc, read-only) fails now, not after the run.
    std::string probe = (folder / ".ostrel-lab-probe-XXXXXX").string();
    // mkstemp replaces the X's in the buffer itself, so the string must be writable and afterwards
    // holds the real name that unlink needs.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "--out: cannot write in the folder '" + folder.string() + "': " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) && IsReportKind(it->path().filename())) {
            error = "--out: " + it->path().string() + " is a symbolic link; the report is not written through it";
            return false;
        }
    }
    return true;
}

bool ReportFiles::Write(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // O_NOFOLLOW: a link put in the folder is refused rather than written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path.string() + ": " +
                (errno == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(errno)));
        return false;
    }
    size_t done = 0;
    int failure = 0;
    // One write may take just part of the text, so the loop goes on from done until everything is
    // out. An interrupted call is repeated, and a write that takes nothing is treated as a full
    // disk so the loop cannot spin forever.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close. An earlier error is kept, since it is
    // closer to the cause.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool ReportFiles::CheckPictures(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext != ".png" && ext != ".svg") continue;
        // 64 bytes are ample for either ending and spare reading whole pictures.
        const std::string tail = Tail(it->path(), 64);
        // A PNG ends with its IEND chunk and that chunk's checksum; an SVG with its closing tag.
        const bool whole = ext == ".png" ? tail.size() >= 8 && tail.compare(tail.size() - 8, 4, "IEND") == 0
                                         : tail.find("</svg>") != std::string::npos;
        if (!whole) {
            error = "the plot " + it->path().string() + " is " + (tail.empty() ? "empty" : "cut short") +
                    " (is the disk full?)";
            return false;
        }
    }
    // An error while listing also ends the loop above, so it is told apart here from having
    // reached the last entry.
    if (ec) {
        error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace App::Lab
