#include "app/Lab/StopSignals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "app/Lab/ReportFiles.h"

namespace App::Lab {

namespace {

// Fixed buffers: the handler may only make system calls, so the paths are copied here beforehand.
constexpr size_t PathBytes = 4096;
char scratch[PathBytes];
char report[PathBytes];
volatile sig_atomic_t reportCreated = 0;
// The report files of this run (added with the stop signals held back).
char reportFiles[StopSignals::MaxReportFiles][PathBytes];
volatile sig_atomic_t reportFileCount = 0;
volatile uint32_t firstPlayerSeed = 0;
volatile sig_atomic_t playerFolders = 0;
// Slots of running processes; 0 is a free slot.
constexpr int ChildSlots = 256;
volatile pid_t children[ChildSlots];
// How long a stopped process has to end before it is killed: 500 rounds of 10 ms.
constexpr int WaitRounds = 500;

bool Copy(char (&to)[PathBytes], const std::filesystem::path& from) {
    const std::string text = from.string();
    if (text.size() >= PathBytes) return false;
    std::memcpy(to, text.c_str(), text.size() + 1);
    return true;
}

void Say(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

bool AnyEntry(const char*) {
    return true;
}

bool IsTemporary(const char* name) {
    return std::strncmp(name, ReportFiles::TemporaryPrefix, std::strlen(ReportFiles::TemporaryPrefix)) == 0;
}

// What a player writes in its folder: its report, whole or not, its temporaries and its lab.log.
bool IsLabFile(const char* name) {
    if (IsTemporary(name)) return true;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return false;
    for (const char* ext : {".csv", ".md", ".gp", ".png", ".svg", ".json", ".log"})
        if (std::strcmp(dot, ext) == 0) return true;
    return false;
}

// Removes the entries below the open folder dirFd that which() picks, folders a few levels deep with all they
// hold, with system calls only.
void RemoveEntries(int dirFd, int depth, bool (*which)(const char*)) {
    alignas(8) char entries[8192];
    for (int pass = 0; pass < 64; ++pass) {
        bool removed = false;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dirFd, entries, sizeof entries);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !which(name)) continue;
                if (entry->d_type == DT_DIR && depth > 0) {
                    const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) {
                        RemoveEntries(sub, depth - 1, AnyEntry);
                        ::close(sub);
                    }
                    removed = ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || removed;
                } else {
                    removed = ::unlinkat(dirFd, name, 0) == 0 || removed;
                }
            }
        }
        if (!removed) return;
        // The listing changed while it was read: read it again from the start until nothing is left.
        ::lseek(dirFd, 0, SEEK_SET);
    }
}

// The processes end on the signal passed on to them, each clearing its own files away; only then is what they
// wrote removed. One still there after the wait is killed.
void WaitForChildren() {
    const timespec tick{0, 10 * 1000 * 1000};
    for (int round = 0; round < WaitRounds; ++round) {
        bool waiting = false;
        for (int i = 0; i < ChildSlots; ++i) {
            const pid_t child = children[i];
            if (child <= 0) continue;
            const pid_t ended = ::waitpid(child, nullptr, WNOHANG);
            if (ended == child || (ended < 0 && errno == ECHILD))
                children[i] = 0;
            else
                waiting = true;
        }
        if (!waiting) return;
        ::nanosleep(&tick, nullptr);
    }
    for (int i = 0; i < ChildSlots; ++i)
        if (const pid_t child = children[i]; child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
}

// "seed-" and the number, as the players' folders are named.
void SeedFolderName(uint32_t seed, char (&name)[32]) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + seed % 10);
        seed /= 10;
    } while (seed > 0);
    std::memcpy(name, "seed-", 5);
    for (int i = 0; i < n; ++i) name[5 + i] = digits[n - 1 - i];
    name[5 + n] = '\0';
}

void ClearReport() {
    for (int i = 0; i < reportFileCount; ++i) ::unlink(reportFiles[i]);
    if (report[0] == '\0') return;
    const int fd = ::open(report, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    RemoveEntries(fd, 0, IsTemporary);
    for (int i = 0; i < playerFolders; ++i) {
        char name[32];
        SeedFolderName(firstPlayerSeed + static_cast<uint32_t>(i), name);
        const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        RemoveEntries(sub, 0, IsLabFile);
        ::close(sub);
        // Only an empty folder goes: what else was in it stays.
        ::unlinkat(fd, name, AT_REMOVEDIR);
    }
    ::close(fd);
    if (reportCreated) ::rmdir(report);
}

void OnStop(int signal) {
    for (int i = 0; i < ChildSlots; ++i)
        if (const pid_t child = children[i]; child > 0) ::kill(child, signal);
    WaitForChildren();
    if (scratch[0] != '\0') {
        const int fd = ::open(scratch, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            RemoveEntries(fd, 4, AnyEntry);
            ::close(fd);
        }
        ::rmdir(scratch);
    }
    ClearReport();
    Say(signal == SIGINT   ? "\nostrel-merge: stopped (interrupted); no report was written\n"
        : signal == SIGHUP ? "\nostrel-merge: stopped (hang-up); no report was written\n"
                           : "\nostrel-merge: stopped (terminated); no report was written\n");
    ::_exit(128 + signal);
}

void StopSet(sigset_t& set) {
    sigemptyset(&set);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
}

}  // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = &OnStop;
    StopSet(action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

void StopSignals::AddChild(int pid) {
    for (int i = 0; i < ChildSlots; ++i)
        if (children[i] == 0) {
            children[i] = pid;
            return;
        }
}

void StopSignals::RemoveChild(int pid) {
    for (int i = 0; i < ChildSlots; ++i)
        if (children[i] == pid) children[i] = 0;
}

void StopSignals::SetScratch(const std::filesystem::path& folder) {
    if (!Copy(scratch, folder)) scratch[0] = '\0';
}

void StopSignals::SetReport(const std::filesystem::path& folder, bool createdByThisRun) {
    if (!Copy(report, folder)) report[0] = '\0';
    reportCreated = createdByThisRun ? 1 : 0;
}

void StopSignals::AddReportFile(const std::filesystem::path& file) {
    const Hold hold;
    const std::string text = file.string();
    for (int i = 0; i < reportFileCount; ++i)
        if (text == reportFiles[i]) return;
    if (reportFileCount >= MaxReportFiles || !Copy(reportFiles[reportFileCount], file)) return;
    reportFileCount = reportFileCount + 1;
}

void StopSignals::SetPlayerFolders(uint32_t firstSeed, int count) {
    const Hold hold;
    firstPlayerSeed = firstSeed;
    playerFolders = count;
}

StopSignals::Hold::Hold() {
    sigset_t stops;
    StopSet(stops);
    ::sigprocmask(SIG_BLOCK, &stops, &previous);
}

StopSignals::Hold::~Hold() {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace App::Lab
