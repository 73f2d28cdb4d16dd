#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace TestSupport {

// The maps that keep this user as itself ("0 <uid> 1") inside a user namespace; made before fork.
inline std::string SelfMap(unsigned id) {
    return "0 " + std::to_string(id) + " 1";
}

// In a child between fork and exec (system calls only): a user namespace of its own, with the given others
// (CLONE_NEWNS, CLONE_NEWNET...), this user mapped to itself. False when this machine allows none.
inline bool OwnNamespaces(int others, const char* uidMap, const char* gidMap) {
    if (::unshare(CLONE_NEWUSER | others) != 0) return false;
    const auto write = [](const char* file, const char* text) {
        const int fd = ::open(file, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
        if (fd >= 0) ::close(fd);
        return ok;
    };
    write("/proc/self/setgroups", "deny");
    return write("/proc/self/uid_map", uidMap) && write("/proc/self/gid_map", gidMap);
}

}  // namespace TestSupport
