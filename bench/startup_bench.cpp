// How long a player waits: from the exec of ostrel-merge to the first drawn frame of the main scene, beside its
// floor, a bare SDL window of the same size (the same hints, the software renderer) presenting its first frame.
// Both are separate processes started the same way, timed by this one from the spawn to the line each writes on
// standard error when its frame is up, alternately, in the same run. The goal: at most 3x the floor.
//   startup_bench [--rounds N] [--screen WxH]... [--binary PATH]
// (default: 7 rounds at 540x960 and 1080x1920 of the build's own ostrel-merge; --binary times another build, an
// older one for instance; it needs a display)
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* BareMarker = "bare window presented";
constexpr const char* GameMarker = "first frame of the main scene drawn";

// The floor: what any SDL program of this size pays before its first frame is on the screen.
int RunBare(int width, int height) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) return 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 30, 24, 64, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "%s\n", BareMarker);
    std::fflush(stderr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Milliseconds from the spawn of args to the line holding marker on the child's standard error; the child is then
// stopped. Nothing when it ends or takes over 20 s without writing it.
std::optional<double> TimeToMarker(std::vector<std::string> args, const char* marker) {
    // The display server done with the last process's window, so that no start pays for the one before.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    std::optional<double> result;
    std::string seen;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (!result && Clock::now() < deadline) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(marker) != std::string::npos)
            result = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    ::close(pipeEnds[0]);
    ::kill(child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!result)
        std::fprintf(stderr, "startup_bench: %s never wrote '%s':\n%s\n", args[0].c_str(), marker, seen.c_str());
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Size {
    int Width;
    int Height;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) return RunBare(std::atoi(argv[2]), std::atoi(argv[3]));

    int rounds = 7;
    std::string binary = OSTREL_BINARY;
    std::vector<Size> sizes;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        Size s{};
        if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--binary") {
            binary = argv[i + 1];
        } else if (option == "--screen" && std::sscanf(argv[i + 1], "%dx%d", &s.Width, &s.Height) == 2 && s.Width > 0 &&
                   s.Height > 0) {
            sizes.push_back(s);
        } else {
            std::fprintf(stderr, "usage: startup_bench [--rounds N] [--screen WxH]... [--binary PATH]\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = {{540, 960}, {1080, 1920}};
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Skipped, not failed: ./setup.sh bench runs every benchmark, display or not.
        std::fprintf(stderr,
                     "startup_bench: skipped, no display (run it under xvfb-run -s '-screen 0 1200x2000x24')\n");
        return 0;
    }
    // The game's own scratch store: the first start (not timed) makes the save that every timed start loads.
    namespace fs = std::filesystem;
    std::string data = (fs::temp_directory_path() / "ostrel-startup-bench-XXXXXX").string();
    if (::mkdtemp(data.data()) == nullptr) return 1;
    const std::string self = fs::canonical("/proc/self/exe").string();

    int failed = 0;
    for (const Size& s : sizes) {
        const std::string w = std::to_string(s.Width);
        const std::string h = std::to_string(s.Height);
        const std::vector<std::string> bare = {self, "--bare", w, h};
        const std::vector<std::string> game = {binary, "--screen", w + "x" + h, "--data-dir", data};
        // Untimed: the files in the page cache, the save made.
        TimeToMarker(bare, BareMarker);
        TimeToMarker(game, GameMarker);
        std::vector<double> bareTimes;
        std::vector<double> gameTimes;
        for (int r = 0; r < rounds; ++r) {
            const auto b = TimeToMarker(bare, BareMarker);
            const auto g = TimeToMarker(game, GameMarker);
            if (!b || !g) {
                ++failed;
                continue;
            }
            bareTimes.push_back(*b);
            gameTimes.push_back(*g);
        }
        if (gameTimes.empty()) continue;
        const double bareMedian = Median(bareTimes);
        const double gameMedian = Median(gameTimes);
        std::printf(
            "%dx%d: exec to the main scene's first frame %.1f ms (fastest %.1f), bare window's first present "
            "%.1f ms (fastest %.1f): %.2fx, medians of %zu rounds\n",
            s.Width, s.Height, gameMedian, *std::min_element(gameTimes.begin(), gameTimes.end()), bareMedian,
            *std::min_element(bareTimes.begin(), bareTimes.end()), gameMedian / bareMedian, gameTimes.size());
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return failed == 0 ? 0 : 1;
}
