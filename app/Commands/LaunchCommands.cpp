#include <optional>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"

// clock, focus, pause, export, prefs, import, relaunch: the wall clock, the application's notices, the save
// entry and launching the game anew.
namespace App {

namespace {

// The clock stays within years 1601..9999, where file times and Unix seconds convert without overflow.
constexpr double MinUnixSeconds = -11'644'473'600.0;
constexpr double MaxUnixSeconds = 253'402'300'799.0;

Json ClockInfo() {
    const int64_t now = Engine::Clock::UtcNow();
    Json answer = Ok();
    answer["unix"] = Engine::Clock::ToUnixSeconds(now);
    answer["filetime"] = now;
    return answer;
}

void RequireVirtualClock() {
    if (!Engine::Clock::IsVirtual()) throw CommandError("the clock is not virtual");
}

void CheckClockRange(double unixSeconds) {
    if (unixSeconds < MinUnixSeconds || unixSeconds > MaxUnixSeconds)
        throw CommandError("the clock would leave the years 1601 to 9999");
}

Json ClockCommand(Console&, const ConsoleArgs& args) {
    constexpr const char* usage = "clock | clock set UNIX | clock advance SECONDS";
    if (args.Count() == 0) return ClockInfo();
    args.Expect(2, 2, usage);
    RequireVirtualClock();
    const double value = args.Number(1, args.Word(0) == "set" ? "UNIX" : "SECONDS");
    if (args.Word(0) == "set") {
        CheckClockRange(value);
        Engine::Clock::SetVirtual(Engine::Clock::FromUnixSeconds(value));
    } else if (args.Word(0) == "advance") {
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + value);
        Engine::Clock::AdvanceVirtual(value);
    } else {
        throw CommandError(std::string("usage: ") + usage);
    }
    return ClockInfo();
}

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

Json Prefs(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "prefs");
    const std::string& key = Engine::Application::Identifier();
    Json answer = Ok();
    answer["value"] = Engine::PlayerPrefs::HasKey(key) ? Json(Engine::PlayerPrefs::GetString(key)) : Json(nullptr);
    return answer;
}

Json Import(Console& console, const ConsoleArgs& args) {
    const std::string_view text = args.Rest();
    if (text.empty()) throw CommandError("usage: import JSON");
    if (const Json parsed = Json::parse(text, nullptr, false); parsed.is_discarded()) {
        throw CommandError("import: the text is not JSON");
    } else if (!parsed.is_object()) {
        throw CommandError("import: the JSON text is not an object");
    }
    Ostrel::Games::Merge::GameData data;
    Ostrel::Utils::JsonReadNotes notes;
    const Ostrel::Utils::JsonReadResult read = FromJsonText(text, data, notes);
    if (read != Ostrel::Utils::JsonReadResult::Read)
        throw CommandError("import: " + std::string(Ostrel::Utils::Describe(read)));
    // A missing field starts as in a new game; one given with a value the store's reader would not take is the
    // caller's mistake, not a wish for the new-game value.
    if (!notes.Damaged.empty()) {
        std::string fields;
        for (const std::string& field : notes.Damaged) fields += (fields.empty() ? "" : ", ") + field;
        throw CommandError("import: " + fields);
    }
    // A save reads back whatever balance it holds, but no play runs into debt: a negative one given is a mistake.
    if (data.Economy.Coins < 0.0f) throw CommandError("import: Economy.Coins (negative)");
    Ostrel::Utils::JsonSerialization::SaveJSON(data);
    // The running game goes without its quit notices, so it cannot write over what was just stored.
    return console.LaunchAndWait();
}

Json Relaunch(Console& console, const ConsoleArgs& args) {
    args.Expect(0, 1, "relaunch [AWAY]");
    const double away = args.Count() > 0 ? args.Number(0, "AWAY") : 0.0;
    if (away != 0.0) {
        RequireVirtualClock();
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + away);
    }
    console.SendQuit();
    if (away != 0.0) Engine::Clock::AdvanceVirtual(away);
    return console.LaunchAndWait();
}

constexpr ConsoleCommand commands[] = {
    {"clock", ClockCommand}, {"focus", Notice},  {"pause", Notice},      {"export", Export},
    {"prefs", Prefs},        {"import", Import}, {"relaunch", Relaunch},
};

}  // namespace

std::span<const ConsoleCommand> LaunchCommands() {
    return commands;
}

}  // namespace App
