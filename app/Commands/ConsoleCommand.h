#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Ostrel::Games::Merge {
class Game;
}

namespace App {

class Console;

using Json = nlohmann::ordered_json;

// The frame time of every frame a command runs, unless it says otherwise.
inline constexpr float DefaultFrameTime = 1.0f / 60.0f;

// A command that cannot be carried out; its message is the answer's error.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command line split at white space; the command is the first word.
class ConsoleArgs {
public:
    explicit ConsoleArgs(std::string_view line);

    bool Empty() const { return words.empty(); }
    const std::string& Command() const { return words.front(); }
    // Words after the command.
    size_t Count() const { return words.size() - 1; }
    const std::string& Word(size_t i) const { return words[i + 1]; }
    // Everything after the command word, as typed.
    std::string_view Rest() const { return text.substr(std::min(restStart, text.size())); }

    // Throws the usage unless there are from least to most words after the command.
    void Expect(size_t least, size_t most, const char* usage) const;
    int64_t Integer(size_t i, const char* what, int64_t least, int64_t most) const;
    // A finite number.
    double Number(size_t i, const char* what) const;
    // 0 or 1.
    bool Flag(size_t i, const char* what) const;

private:
    std::string_view text;
    std::vector<std::string> words;
    size_t restStart = 0;
};

// One console command: its first word and what it does.
struct ConsoleCommand {
    const char* name;
    Json (*run)(Console& console, const ConsoleArgs& args);
};

// The command groups, each in a file of its own; the console dispatches over all of them.
std::span<const ConsoleCommand> FrameCommands();    // step, run, seed, quit
std::span<const ConsoleCommand> BoardCommands();    // pointer, tap, tile, tap-tile, drag, key
std::span<const ConsoleCommand> WidgetCommands();   // click, press, release, where, text, active, state, screenshot
std::span<const ConsoleCommand> LaunchCommands();   // clock, focus, pause, export, prefs, import, relaunch
std::span<const ConsoleCommand> SdkCommands();      // the SDK sandboxes: review, services, downloads
std::span<const ConsoleCommand> ServiceCommands();  // urls, dialog, scene, audio
std::span<const ConsoleCommand> AdsCommands();      // the sandbox ad network: ads ...

// ---- helpers the groups share ----

Json Ok();
Json Failure(std::string_view message);
// An echo of the input for an error message: short, and plain ASCII so that the answer stays valid UTF-8.
std::string Quote(std::string_view text);
// The open native dialogs, as `state` lists them.
Json DialogsState();
// The running main scene's game, or an error.
Ostrel::Games::Merge::Game& RunningGame();

}  // namespace App
