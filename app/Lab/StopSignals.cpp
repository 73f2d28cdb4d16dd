#include "app/Lab/StopSignals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace App::Lab {

namespace {

// Fixed buffers: the handler may only make system calls, so the paths are copied here beforehand.
constexpr size_t PathBytes = 4096;
char scratch[PathBytes];
char report[PathBytes];
volatile sig_atomic_t reportCreated = 0;
// Slots of running player processes; 0 is a free slot.
constexpr int ChildSlots = 256;
volatile pid_t children[ChildSlots];

void Copy(char (&to)[PathBytes], const std::filesystem::path& from) {
    const std::string text = from.string();
    if (text.size() >= PathBytes) return;
    std::memcpy(to, text.c_str(), text.size() + 1);
}

void Say(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Removes everything below the open folder dirFd, a few levels deep, with system calls only.
void EmptyFolder(int dirFd, int depth) {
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
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                if (entry->d_type == DT_DIR && depth > 0) {
                    const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) {
                        EmptyFolder(sub, depth - 1);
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

void OnStop(int signal) {
    for (int i = 0; i < ChildSlots; ++i)
        if (const pid_t child = children[i]; child > 0) ::kill(child, signal);
    if (scratch[0] != '\0') {
        const int fd = ::open(scratch, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            EmptyFolder(fd, 4);
            ::close(fd);
        }
        ::rmdir(scratch);
    }
    // Only an empty folder goes: what was in it before the run stays.
    if (reportCreated && report[0] != '\0') ::rmdir(report);
    Say(signal == SIGINT   ? "\nostrel-merge: stopped (interrupted); no report was written\n"
        : signal == SIGHUP ? "\nostrel-merge: stopped (hang-up); no report was written\n"
                           : "\nostrel-merge: stopped (terminated); no report was written\n");
    ::_exit(128 + signal);
}

}  // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = &OnStop;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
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
    Copy(scratch, folder);
}

void StopSignals::SetReport(const std::filesystem::path& folder, bool createdByThisRun) {
    Copy(report, folder);
    reportCreated = createdByThisRun ? 1 : 0;
}

}  // namespace App::Lab
