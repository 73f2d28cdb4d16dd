/*
 * Puts a report's text files and gnuplot's pictures into a folder so that a final name appears
 * only with complete contents. Write and Plot take the same path: check for a symbolic link,
 * register the final name with StopSignals, fill a temporary in the same folder, then rename it
 * over the final name. A failed write or picture goes to NotWritten, which drops the older file
 * and adds an error line. Plot also rewrites the script so that gnuplot draws into the
 * temporaries, and RunGnuplot feeds it that script through a pipe.
 */
#include "app/Lab/ReportFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "app/Lab/StopSignals.h"

namespace App::Lab {

namespace {

namespace fs = std::filesystem;

bool IsReportKind(const fs::path& name) {
    const std::string ext = name.extension().string();
    return ext == ".csv" || ext == ".md" || ext == ".gp" || ext == ".png" || ext == ".svg" || ext == ".json" ||
           ext == ".log";
}

std::string Tail(const fs::path& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file that cannot be opened makes tellg return -1, so this covers it together with the
    // empty file.
    if (size <= 0) return {};
    const std::streamoff from =
        size > static_cast<std::streamoff>(bytes) ? size - static_cast<std::streamoff>(bytes) : 0;
    in.seekg(from);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new empty file of the folder, named with the temporaries' prefix; -1 with errno set when none can be made.
int MakeTemporary(const fs::path& folder, fs::path& made) {
    // The process id keeps two processes apart and the counter keeps calls within one process
    // apart: process 812 makes .ostrel-lab-812-0, then .ostrel-lab-812-1.
    static unsigned counter = 0;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = where / (std::string(ReportFiles::TemporaryPrefix) + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++));
        // O_EXCL: a name that is there already (a link placed there, say) is never opened.
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another attempt; other errors go back at once with errno as
        // open left it. On failure made still holds the last name tried, so callers must judge by
        // the descriptor.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the loop carries on with the remainder. A
        // result of 0 sets no errno and is reported as a full disk.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

bool IsSymlink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Empty when the picture is complete (a PNG to its IEND chunk and that chunk's checksum, an SVG to its closing
// tag); else what is wrong with it.
std::string PictureProblem(const fs::path& picture, const fs::path& name) {
    const std::string tail = Tail(picture, 64);
    // A PNG ends with the chunk type IEND and a 4-byte checksum, so the type starts 8 bytes before
    // the end. The SVG tag may sit anywhere in the tail, which leaves room for a trailing newline.
    // The extension comes from name because the temporary has none.
    const bool whole = name.extension() == ".png" ? tail.size() >= 8 && tail.compare(tail.size() - 8, 4, "IEND") == 0
                                                  : tail.find("</svg>") != std::string::npos;
    if (whole) return {};
    return std::string("gnuplot left it ") + (tail.empty() ? "empty" : "cut short") + " (is the disk full?)";
}

// Plot treats the two failures differently: after NotRun no picture is looked at, while after
// Failed each one is still checked and those that are complete are kept.
enum class Gnuplot { NotRun, Failed, Drew };

// gnuplot inside the folder on the script, given on its standard input, so that no name from the command line
// ever appears in a script or a shell command.
Gnuplot RunGnuplot(const fs::path& folder, const std::string& script, std::string& error) {
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) {
        error = std::string("cannot start gnuplot: ") + std::strerror(errno);
        return Gnuplot::NotRun;
    }
    // The script goes into the pipe whole before gnuplot starts, so that writing it never waits on gnuplot.
    const int size = static_cast<int>(std::min<size_t>(script.size(), INT_MAX));
    // Nothing reads the pipe yet, so a script larger than its capacity would block the write for
    // good. The pipe is enlarged first, and if it is still too small the script is refused with
    // EFBIG instead of being written.
    if (::fcntl(input[1], F_GETPIPE_SZ) < size) ::fcntl(input[1], F_SETPIPE_SZ, size);
    const int written = ::fcntl(input[1], F_GETPIPE_SZ) >= size ? WriteAll(input[1], script) : EFBIG;
    ::close(input[1]);
    if (written != 0) {
        ::close(input[0]);
        error = std::string("cannot give gnuplot its script: ") + std::strerror(written);
        return Gnuplot::NotRun;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.empty() ? "." : folder.c_str());
    // The copy on standard input survives the exec, while the O_CLOEXEC originals do not. The
    // write end is already closed here, so gnuplot meets the end of its input after the last
    // script line.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    char program[] = "gnuplot";
    char* argv[] = {program, nullptr};
    pid_t child = 0;
    int spawned = 0;
    {
        // A stop passes on to gnuplot and waits for it before the pictures' temporaries are removed.
        const StopSignals::Hold hold;
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        // A spawned process inherits the caller's signal mask unless told otherwise, so gnuplot
        // gets the one hold.Previous() returns instead of the one in force in this block.
        posix_spawnattr_setsigmask(&attributes, &hold.Previous());
        spawned = ::posix_spawnp(&child, program, &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        // The child is registered before hold goes out of scope; RemoveChild then follows on both
        // ways out of the wait below.
        if (spawned == 0) StopSignals::AddChild(child);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    const std::string missing = "gnuplot was not found (Debian package gnuplot-nox); the plots were not drawn";
    if (spawned != 0) {
        error = spawned == ENOENT ? missing : std::string("cannot start gnuplot: ") + std::strerror(spawned);
        return Gnuplot::NotRun;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            StopSignals::RemoveChild(child);
            error = std::string("waiting for gnuplot: ") + std::strerror(errno);
            return Gnuplot::Failed;
        }
    StopSignals::RemoveChild(child);
    // posix_spawnp may report success before the exec has failed in the child, which then exits
    // with 127. That is the same case as ENOENT above and gets the same message.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        error = missing;
        return Gnuplot::NotRun;
    }
    // A gnuplot ended by a signal has no exit status and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "gnuplot failed to draw the plots (see its messages above)";
        return Gnuplot::Failed;
    }
    return Gnuplot::Drew;
}

}  // namespace

void ReportFiles::NotWritten(const fs::path& path, const std::string& why, std::string& errors) {
    std::error_code ec;
    // symlink_status does not follow links, so only a regular file is removed; a link, a device or
    // a folder under that name stays.
    if (fs::symlink_status(path, ec).type() == fs::file_type::regular) ::unlink(path.c_str());
    AddError(errors, "cannot write " + path.string() + ": " + why);
}

void ReportFiles::AddError(std::string& errors, const std::string& error) {
    errors += (errors.empty() ? "" : "\n") + error;
}

bool ReportFiles::Prepare(const fs::path& folder, bool& created, std::string& error) {
    std::error_code ec;
    // create_directories returns false without an error for a folder that exists, so created alone
    // does not tell success from failure.
    created = fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        error =
            "--out: cannot make the folder '" + folder.string() + "': " + (ec ? ec.message() : "it is not a folder");
        return false;
    }
    // A file made and removed again: a folder that takes none (/proc, read-only) fails now, not after the run.
    std::string probe = (folder / (std::string(TemporaryPrefix) + "probe-XXXXXX")).string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "--out: cannot write in the folder '" + folder.string() + "': " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) && IsReportKind(it->path().filename())) {
            error = "--out: " + it->path().string() + " is a symbolic link; the report is not written through it";
            return false;
        }
    }
    return true;
}

bool ReportFiles::Write(const fs::path& path, const std::string& text, std::string& error) {
    if (IsSymlink(path)) {
        error = "cannot write " + path.string() + ": it is a symbolic link";
        return false;
    }
    StopSignals::AddReportFile(path);
    fs::path temporary;
    const int fd = MakeTemporary(path.parent_path(), temporary);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        failure = WriteAll(fd, text);
        // close can be the first call to report a failed write, so its error counts as well, but
        // it does not replace an earlier one.
        if (::close(fd) != 0 && failure == 0) failure = errno;
        // rename replaces whatever has the name, a link too, and never writes through it.
        if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
        if (failure != 0) ::unlink(temporary.c_str());
    }
    if (failure == 0) return true;
    // NotWritten appends to its list, so clearing first leaves exactly this file's line in error.
    error.clear();
    NotWritten(path, std::strerror(failure), error);
    return false;
}

bool ReportFiles::WriteEach(const fs::path& folder, const std::vector<File>& files, std::string& error) {
    std::string errors;
    for (const File& file : files) {
        // Write replaces the contents of its error argument, so each file gets its own string
        // before the lines are joined.
        std::string failure;
        if (!Write(folder / file.name, file.text, failure)) AddError(errors, failure);
    }
    if (errors.empty()) return true;
    error = errors;
    return false;
}

// Works in three steps: rewrite each picture's output line to name a fresh temporary, run gnuplot
// once on the rewritten script, then check and rename the pictures one by one. One bad picture
// does not stop the others from being put in place.
bool ReportFiles::Plot(const fs::path& folder, const std::string& script, std::string& error) {
    struct Picture {
        fs::path path, temporary;
        int createError = 0;
    };
    std::vector<Picture> pictures;
    std::string staged;
    constexpr std::string_view Output = "set output '";
    std::string_view rest = script;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // For set output 'retention.png' the prefix takes 12 of the line's 26 characters and the
        // closing quote one, which leaves the 13 of retention.png. The size test keeps the opening
        // quote from being taken for the closing one when nothing follows it.
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline empties rest, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::string_view name =
            line.size() > Output.size() && line.substr(0, Output.size()) == Output && line.back() == '\''
                ? line.substr(Output.size(), line.size() - Output.size() - 1)
                : std::string_view();
        // Only a plain name in the folder is a picture of the report.
        if (name.empty() || name.find_first_of("/'\\") != std::string_view::npos || name[0] == '.') {
            staged.append(line).push_back('\n');
            continue;
        }
        Picture picture;
        picture.path = folder / std::string(name);
        StopSignals::AddReportFile(picture.path);
        int fd = -1;
        if (IsSymlink(picture.path))
            picture.createError = ELOOP;
        else if ((fd = MakeTemporary(folder, picture.temporary)) < 0)
            picture.createError = errno;
        if (fd >= 0) {
            ::close(fd);
            // gnuplot runs inside the folder, so the bare file name is enough. The file exists
            // already, which reserves the name until gnuplot opens it.
            staged += std::string(Output) + picture.temporary.filename().string() + "'\n";
        } else {
            // An empty temporary marks the picture as undrawable for the loop below, and
            // MakeTemporary may have left a name in it. Drawing to /dev/null keeps the script
            // valid so that the remaining pictures still get drawn.
            picture.temporary.clear();
            staged += std::string(Output) + "/dev/null'\n";
        }
        pictures.push_back(std::move(picture));
    }
    std::string errors, failure;
    const Gnuplot ran = RunGnuplot(folder, staged, failure);
    if (ran != Gnuplot::Drew) AddError(errors, failure);
    for (const Picture& picture : pictures) {
        std::string problem;
        if (picture.temporary.empty()) {
            problem = picture.createError == ELOOP ? "it is a symbolic link" : std::strerror(picture.createError);
        } else if (ran == Gnuplot::NotRun) {
            problem = "not drawn";
        } else {
            problem = PictureProblem(picture.temporary, picture.path);
            // The rename is attempted only on a complete picture; if it fails, the temporary is
            // removed below like that of a cut one.
            if (problem.empty() && ::rename(picture.temporary.c_str(), picture.path.c_str()) != 0)
                problem = std::strerror(errno);
        }
        if (problem.empty()) continue;
        if (!picture.temporary.empty()) ::unlink(picture.temporary.c_str());
        NotWritten(picture.path, problem, errors);
    }
    if (errors.empty()) return true;
    error = errors;
    return false;
}

// For example, a "b" becomes "a ""b""", while text without any of the four characters comes back
// unchanged.
std::string ReportFiles::CsvText(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace App::Lab
