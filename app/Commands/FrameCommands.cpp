/*
 * Lets game time pass by running a counted number of frames, reseeds the random generator, and
 * ends the run. Limits are checked before any frame runs.
 */
#include <cmath>
#include <limits>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "engine/Core/Random.h"

// step, run, seed, quit: time passing, and the end of the run.
namespace App {

namespace {

// Small enough for int, which the frame counts are cast to.
constexpr int64_t MaxFramesPerCommand = 10'000'000;

Json Step(Console& console, const ConsoleArgs& args) {
    args.Expect(0, 2, "step [N] [DT]");
    const int64_t count = args.Count() > 0 ? args.Integer(0, "N", 0, MaxFramesPerCommand) : 1;
    float dt = DefaultFrameTime;
    if (args.Count() > 1) {
        const double value = args.Number(1, "DT");
        if (value <= 0.0 || value > 3600.0)
            throw CommandError("DT: a frame lasts more than 0 and at most 3600 seconds");
        dt = static_cast<float>(value);
    }
    console.Frames(static_cast<int>(count), dt);
    return console.FrameInfo();
}

// A part of a frame counts as a whole one: 0.02 s is 1.2 frames and runs 2, while 0 runs none.
Json RunFor(Console& console, const ConsoleArgs& args) {
    args.Expect(1, 1, "run SECONDS");
    const double seconds = args.Number(0, "SECONDS");
    // About 166,666 seconds, the game time that the largest frame count covers.
    const double most = static_cast<double>(MaxFramesPerCommand) * DefaultFrameTime;
    if (seconds < 0.0 || seconds > most)
        throw CommandError("SECONDS: from 0 to " + std::to_string(static_cast<int64_t>(most)));
    // Whole frames of 1/60 s; the tolerance keeps 1.0 from becoming 61 frames through rounding.
    const int count = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    console.Frames(count, DefaultFrameTime);
    return console.FrameInfo();
}

Json Seed(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "seed N");
    // Integer has limited the value to 32 bits, so the cast loses nothing.
    Engine::Random::InitState(static_cast<uint32_t>(args.Integer(0, "N", 0, std::numeric_limits<uint32_t>::max())));
    return Ok();
}

Json Quit(Console& console, const ConsoleArgs& args) {
    args.Expect(0, 0, "quit");
    // The quit notices go out before the console is told to finish.
    console.SendQuit();
    console.Finish();
    return Ok();
}

constexpr ConsoleCommand commands[] = {
    {"step", Step},
    {"run", RunFor},
    {"seed", Seed},
    {"quit", Quit},
};

}  // namespace

std::span<const ConsoleCommand> FrameCommands() {
    return commands;
}

}  // namespace App
