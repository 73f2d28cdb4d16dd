#include "app/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace App {

namespace {

// Read by the main loop while a handler on any thread may write it.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
// Never emptied, so that it stays readable however late a poll() starts.
int wake[2] = {-1, -1};

#ifndef __EMSCRIPTEN__
void OnSignal(int signal) {
    const int saved = errno;
    int none = 0;
    received.compare_exchange_strong(none, signal);
    // A full pipe is readable already.
    const char byte = 1;
    const ssize_t ignored = ::write(wake[1], &byte, 1);
    (void)ignored;
    errno = saved;
}
#endif

}  // namespace

void QuitSignals::Install() {
    // A page in a browser gets no signals.
#ifndef __EMSCRIPTEN__
    if (wake[0] < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
    // Nothing here waits on EINTR: the pipe wakes the console, and other calls simply go on.
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
#endif
}

bool QuitSignals::Requested() {
    return received.load() != 0;
}

int QuitSignals::Signal() {
    return received.load();
}

int QuitSignals::WakeDescriptor() {
    return wake[0];
}

const char* QuitSignals::Describe(int signal) {
    return signal == SIGINT ? "interrupted" : signal == SIGHUP ? "hang-up" : "terminated";
}

}  // namespace App
