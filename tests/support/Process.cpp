/*
 * Starts a program without a shell, hands it standard input through a pipe, collects standard
 * output and standard error through two more, and turns its wait status into an exit code.
 * RunProcess spawns the child and serves all three pipes from one poll loop until both outputs
 * end. RunWatched forks instead, so that a callback can run in the child before exec, and its loop
 * also checks a signal condition and a deadline. Both reap the child with waitpid after closing
 * their pipe ends.
 */
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace TestSupport {

// The path is compiled in, so the build has to define OSTREL_BINARY as something that converts to
// a string.
std::string GameBinary() {
    return OSTREL_BINARY;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
    ProcessResult result;
    int in[2], out[2], err[2];
    // A failed pipe returns the default result: ExitCode -1 and both outputs empty.
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child keeps just the copies at 0, 1 and 2. If it kept in[1], it would hold a writer to
    // its own standard input and never read end of file there.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. With out[1] or err[1] still open here, read would
    // never return 0 and the loop below would not end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        // posix_spawn returns the error number itself, so the message is made from rc and not from
        // errno.
        result.Stderr = std::string("spawn failed: ") + std::strerror(rc);
        return result;
    }

    // Feed stdin and drain both outputs together so that neither pipe can fill up and stall the child.
    size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        // A blocking write of more than the pipe has room for would stop here while the child
        // waits for its output to be read. Non-blocking, it takes what fits and returns.
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buffer[4096];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        // The array is packed with the descriptors still open, so positions change from round to
        // round; -1 marks one that is not polled.
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) {
            fds[n] = {out[0], POLLIN, 0};
            outIdx = n++;
        }
        if (errOpen) {
            fds[n] = {err[0], POLLIN, 0};
            errIdx = n++;
        }
        if (inFd >= 0) {
            fds[n] = {inFd, POLLOUT, 0};
            inIdx = n++;
        }
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // Goes on from where the last write stopped: if 65536 of 100000 bytes went through,
            // the next write starts at offset 65536 with 34464 left. Closing after the last byte
            // gives the child its end of file.
            ssize_t w = write(inFd, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            if (w < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        auto drain = [&](int idx, int fd, bool& open, std::string& sink) {
            // A hangup can arrive with data still in the pipe, so it leads to a read too; the
            // stream counts as ended when read returns no bytes.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t r = read(fd, buffer, sizeof buffer);
            if (r > 0) {
                sink.append(buffer, static_cast<size_t>(r));
            } else {
                open = false;
            }
        };
        drain(outIdx, out[0], outOpen, result.Stdout);
        drain(errIdx, err[0], errOpen, result.Stderr);
    }
    if (inFd >= 0) close(inFd);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal follows the shell's convention: SIGKILL, number 9, gives 137.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// If exec fails, the child leaves with 127, which comes back as an ordinary ExitCode.
WatchedRun RunWatched(const std::string& program, const std::vector<std::string>& args, const WatchedRunSetup& setup) {
    WatchedRun run;
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return run;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (const auto& e : setup.Environment) environment.push_back(const_cast<char*>(e.c_str()));

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Runs before the dup2 calls, so descriptors 0 to 2 are still the ones inherited from the
        // test process.
        if (setup.BeforeExec) setup.BeforeExec();
        // putenv keeps the pointer it is given; the strings belong to setup, which the forked
        // child holds in its own copy of memory until exec.
        for (char* e : environment) ::putenv(e);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Written in one call before any output is read, hence the limit on the size of Input.
    if (::write(in[1], setup.Input.data(), setup.Input.size()) != static_cast<ssize_t>(setup.Input.size()))
        ADD_FAILURE() << "input";
    int inFd = in[1];
    if (!setup.InputOpenUntilSignal) {
        ::close(inFd);
        inFd = -1;
    }

    const auto deadline = start + setup.Deadline;
    auto lastAnswer = start;
    bool outOpen = true, errOpen = true;
    char buffer[4096];
    while (outOpen || errOpen) {
        // Signalled makes this happen once. Closing the input comes after the signal, so the child
        // cannot take end of file for the cause.
        if (!run.Signalled && setup.SignalWhen && setup.SignalWhen(run)) {
            ::kill(pid, setup.Signal);
            run.Signalled = true;
            if (inFd >= 0) ::close(inFd);
            inFd = -1;
            lastAnswer = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            run.Killed = true;
            break;
        }
        // poll skips a negative descriptor and leaves its revents at 0, so index 0 stays standard
        // output and 1 standard error after either ends.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        // The 10 ms timeout brings the loop back to the signal and deadline checks when the child
        // prints nothing.
        if (::poll(fds, 2, 10) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            if (r <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            (i == 0 ? run.Stdout : run.Stderr).append(buffer, static_cast<size_t>(r));
            if (i == 0) lastAnswer = std::chrono::steady_clock::now();
        }
    }
    if (inFd >= 0) ::close(inFd);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Taken after waitpid, so both durations include the time the child needs to exit once its
    // outputs are closed.
    const auto end = std::chrono::steady_clock::now();
    run.Seconds = std::chrono::duration<double>(end - start).count();
    run.SecondsAfterLastAnswer = std::chrono::duration<double>(end - lastAnswer).count();
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.DiedOf = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

}  // namespace TestSupport
