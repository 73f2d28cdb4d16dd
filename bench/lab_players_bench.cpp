// The lab's headline: many casual players for 30 days, each in a process of its own, as
// ostrel-merge --simulate --players N --jobs J plays them (the goal: 100 players in at most 5 minutes on
// 15 cores). The scaling cases play 8 players on 1, 2, 4 and 8 processes. The machine's load at the start and
// the end of each run is reported beside the wall time, since a shared machine moves the figures.
//   lab_players_bench --benchmark_filter='Players/100'   the headline on every core
//   lab_players_bench --benchmark_filter='Players/8/'    the scaling
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double Load() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

bool Play(int players, int jobs, int days, const std::filesystem::path& out) {
    std::vector<std::string> args = {OSTREL_BINARY, "--simulate",         "--player",  "casual",
                                     "--days",      std::to_string(days), "--players", std::to_string(players),
                                     "--out",       out.string()};
    if (jobs > 0) {
        args.push_back("--jobs");
        args.push_back(std::to_string(jobs));
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The progress line would interleave with the benchmark's table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, OSTREL_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Arguments: players, jobs (0: one per core), days.
void BM_Players(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int jobs = static_cast<int>(state.range(1));
    const int days = static_cast<int>(state.range(2));
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("ostrel-lab-players-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.counters["load_before"] = Load();
        if (!Play(players, jobs, days, out)) state.SkipWithError("the lab failed");
        state.counters["load_after"] = Load();
    }
    state.counters["players"] = players;
    state.counters["jobs"] = jobs > 0 ? jobs : static_cast<int>(std::thread::hardware_concurrency());
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
}

BENCHMARK(BM_Players)
    ->Args({100, 0, 30})
    ->Args({8, 1, 30})
    ->Args({8, 2, 30})
    ->Args({8, 4, 30})
    ->Args({8, 8, 30})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
