/*
 * Lets a tester control time, the stored save and the life of the running game. Save commands work
 * on one preferences entry, keyed by the application identifier, or on a save code read through
 * SaveTransfer. Commands that replace the save follow one order: read and check the input in full,
 * store it, then launch anew so that the game starts from what was stored. Only relaunch sends the
 * quit notices first, since it alone means to carry the running game's progress over. Changing the
 * time needs a virtual clock, while reading it does not.
 */
#include <optional>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/SaveTransfer.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"

// clock, focus, pause, export, prefs, import, relaunch, export-code, import-code, restore-game: the wall clock,
// the application's notices, the save entry, launching the game anew and moving a game by its save code.
namespace App {

namespace {

// The clock stays within years 1601..9999, where file times and Unix seconds convert without overflow.
constexpr double MinUnixSeconds = -11'644'473'600.0;
// Both limits are themselves allowed.
constexpr double MaxUnixSeconds = 253'402'300'799.0;

Json ClockInfo() {
    // Read once, so that both fields describe the same instant.
    const int64_t now = Engine::Clock::UtcNow();
    Json answer = Ok();
    answer["unix"] = Engine::Clock::ToUnixSeconds(now);
    answer["filetime"] = now;
    return answer;
}

void RequireVirtualClock() {
    if (!Engine::Clock::IsVirtual()) throw CommandError("the clock is not virtual");
}

// Expects a number that is not NaN, which would pass both comparisons; ConsoleArgs::Number gives
// finite ones.
void CheckClockRange(double unixSeconds) {
    if (unixSeconds < MinUnixSeconds || unixSeconds > MaxUnixSeconds)
        throw CommandError("the clock would leave the years 1601 to 9999");
}

Json ClockCommand(Console&, const ConsoleArgs& args) {
    constexpr const char* usage = "clock | clock set UNIX | clock advance SECONDS";
    if (args.Count() == 0) return ClockInfo();
    args.Expect(2, 2, usage);
    RequireVirtualClock();
    // The word only picks the name used in a number error; an unknown verb with a good number
    // reaches the usage error below.
    const double value = args.Number(1, args.Word(0) == "set" ? "UNIX" : "SECONDS");
    if (args.Word(0) == "set") {
        CheckClockRange(value);
        Engine::Clock::SetVirtual(Engine::Clock::FromUnixSeconds(value));
    } else if (args.Word(0) == "advance") {
        // Checks the time the clock would reach, not the step: at 1000, advancing by 60 checks
        // 1060. A negative step is accepted while the result stays in range, and a refused one
        // leaves the clock alone.
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + value);
        Engine::Clock::AdvanceVirtual(value);
    } else {
        throw CommandError(std::string("usage: ") + usage);
    }
    return ClockInfo();
}

// Serves both focus and pause; the command word decides which notice is sent.
Json Notice(Console& console, const ConsoleArgs& args) {
    const bool focus = args.Command() == "focus";
    args.Expect(1, 1, focus ? "focus 0|1" : "pause 0|1");
    const bool value = args.Flag(0, focus ? "focus" : "pause");
    if (focus) {
        console.GetSession().World().SendApplicationFocus(value);
    } else {
        console.GetSession().World().SendApplicationPause(value);
    }
    return Ok();
}

// Answers with the deciphered save as a string, not as nested JSON. A missing entry gives null,
// whereas one that cannot be deciphered is an error, so the two can be told apart.
Json Export(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "export");
    const std::string& key = Engine::Application::Identifier();
    Json answer = Ok();
    if (!Engine::PlayerPrefs::HasKey(key)) {
        answer["json"] = nullptr;
        return answer;
    }
    Ostrel::Utils::DecryptStatus status = Ostrel::Utils::DecryptStatus::Ok;
    const std::optional<std::string> text =
        Ostrel::Utils::EncryptionHelper::Decrypt(Engine::PlayerPrefs::GetString(key), status);
    if (!text)
        throw CommandError("the stored entry cannot be deciphered: " + std::string(Ostrel::Utils::Describe(status)));
    answer["json"] = *text;
    return answer;
}

// Gives the entry exactly as stored, still enciphered, where export deciphers it.
Json Prefs(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "prefs");
    const std::string& key = Engine::Application::Identifier();
    Json answer = Ok();
    answer["value"] = Engine::PlayerPrefs::HasKey(key) ? Json(Engine::PlayerPrefs::GetString(key)) : Json(nullptr);
    return answer;
}

Json Import(Console& console, const ConsoleArgs& args) {
    // Taken as typed rather than word by word, since splitting would lose the white space inside
    // JSON strings.
    const std::string_view text = args.Rest();
    if (text.empty()) throw CommandError("usage: import JSON");
    // The false turns off parse exceptions; bad text comes back as a discarded value instead.
    if (const Json parsed = Json::parse(text, nullptr, false); parsed.is_discarded()) {
        throw CommandError("import: the text is not JSON");
    } else if (!parsed.is_object()) {
        throw CommandError("import: the JSON text is not an object");
    }
    Ostrel::Games::Merge::GameData data;
    if (const std::optional<std::string> problem = Ostrel::Games::Merge::ReadOutsideRecord(text, data))
        throw CommandError("import: " + *problem);
    // Stores the record read into data, not the typed text, and only once every check has passed.
    Ostrel::Utils::JsonSerialization::SaveJSON(data);
    // The running game goes without its quit notices, so it cannot write over what was just stored.
    return console.LaunchAndWait();
}

// AWAY is how many seconds pass between quitting and the new launch. With 3600, the game quits at
// the present time and starts an hour later.
Json Relaunch(Console& console, const ConsoleArgs& args) {
    args.Expect(0, 1, "relaunch [AWAY]");
    const double away = args.Count() > 0 ? args.Number(0, "AWAY") : 0.0;
    // A plain relaunch also works on a real clock. The range is checked before the quit, so a
    // refused AWAY leaves the game running.
    if (away != 0.0) {
        RequireVirtualClock();
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + away);
    }
    // Must come before the clock moves, or the quit notices would be handled at the later time and
    // the absence would be lost.
    console.SendQuit();
    if (away != 0.0) Engine::Clock::AdvanceVirtual(away);
    return console.LaunchAndWait();
}

using Ostrel::Games::Merge::SaveTransfer;

// Describes a decoded save without storing it; saved is converted to Unix seconds, the unit clock
// answers in.
Json PreviewFields(const SaveTransfer::Contents& contents) {
    Json answer = Ok();
    answer["level"] = contents.Game.Progress.Level;
    answer["highestPiece"] = contents.Game.HighestPieceDiscovered;
    answer["coins"] = contents.Game.Economy.Coins;
    answer["saved"] = Engine::Clock::ToUnixSeconds(contents.Saved);
    answer["preview"] = SaveTransfer::Preview(contents);
    return answer;
}

Json ExportCode(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "export-code");
    Json answer = Ok();
    // Asks the running game, so unlike export this fails when no main scene is running.
    answer["code"] = RunningGame().ExportCode();
    return answer;
}

// As the import screen does it: the code read in full before anything changes, the running game kept aside.
Json ImportCode(Console& console, const ConsoleArgs& args) {
    const std::string_view code = args.Rest();
    if (code.empty()) throw CommandError("usage: import-code CODE");
    SaveTransfer::Contents contents;
    if (const std::optional<std::string> problem = SaveTransfer::ReadCode(code, contents))
        throw CommandError("import-code: " + *problem);
    // Has to precede StoreImported, so that the old game is set aside before the new one takes its
    // place. RunningGame throws if there is none, and then nothing has been stored.
    SaveTransfer::KeepPrevious(RunningGame().LiveData());
    // Stored under the present time; the time held in the code is only reported back.
    SaveTransfer::StoreImported(contents.Game, Engine::Clock::UtcNow());
    Json preview = PreviewFields(contents);
    Json answer = console.LaunchAndWait();
    // The launch supplies the main answer, and the preview is nested so that its fields cannot
    // overwrite those.
    answer["imported"] = std::move(preview);
    return answer;
}

Json RestoreGame(Console& console, const ConsoleArgs& args) {
    args.Expect(0, 0, "restore-game");
    const std::optional<Ostrel::Games::Merge::GameData> previous = SaveTransfer::TakePrevious();
    // Checked before storing, so with nothing kept the current save and game stay as they are.
    if (!previous) throw CommandError("restore-game: no previous game is kept");
    SaveTransfer::StoreImported(*previous, Engine::Clock::UtcNow());
    return console.LaunchAndWait();
}

constexpr ConsoleCommand commands[] = {
    {"clock", ClockCommand},
    {"focus", Notice},
    {"pause", Notice},
    {"export", Export},
    {"prefs", Prefs},
    {"import", Import},
    {"relaunch", Relaunch},
    {"export-code", ExportCode},
    {"import-code", ImportCode},
    {"restore-game", RestoreGame},
};

}  // namespace

// Refers to the constant table above, which lives as long as the program.
std::span<const ConsoleCommand> LaunchCommands() {
    return commands;
}

}  // namespace App
