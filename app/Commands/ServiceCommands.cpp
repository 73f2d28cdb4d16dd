#include <map>
#include <optional>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Application.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneManager.h"
#include "ostrel/Audio/AudioManager.h"
#include "sdk/NativeDialog/NativeDialog.h"
#include "thirdparties/UI/DialogManager.h"

// urls, dialog, scene, audio: the platform's services as a player would see them: the links handed to the
// platform, the native dialogs, which scene runs, and the music's track.
//
//   urls                               {"urls":[...]}: every link handed on so far, in order
//   dialog show [--title T] MESSAGE    a submit dialog through DialogManager: {"id":N}
//   dialog select [--title T] MESSAGE  a select dialog: {"id":N}
//   dialog submit ID | cancel ID       the user's answer: {"answer":..} as the dialog's callback received it
//   dialog dismiss ID                  the game closes it: {"answer":false}
//   scene                              {"scene":NAME}: the active scene
//   audio                              {"device":B,"music":{...}|null}: the music's clip, its length as built and
//                                      as the device decoded it, whether it plays, its volume
namespace App {

namespace {

using Ostrel::ThirdParties::UI::DialogManager;
using Sdk::NativeDialog::NativeDialog;

// What each dialog opened here had its callback called with, and how often.
struct Received {
    std::optional<bool> answer;
    int calls = 0;
};
std::map<int32_t, Received>& Answers() {
    static std::map<int32_t, Received> answers;
    return answers;
}

Json Urls(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "urls");
    Json answer = Ok();
    answer["urls"] = Engine::Application::OpenedURLs();
    return answer;
}

Json SceneCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "scene");
    const Engine::Scene* active = Engine::SceneManager::GetActiveScene();
    Json answer = Ok();
    answer["scene"] = active ? Json(active->Name()) : Json(nullptr);
    return answer;
}

Json AudioCommand(Console&, const ConsoleArgs& args) {
    args.Expect(0, 0, "audio");
    const Engine::AudioOutput* output = Engine::AudioOutput::Current();
    const Engine::AudioSource* music = Ostrel::Audio::AudioManager::MusicSource();
    Json answer = Ok();
    answer["device"] = output != nullptr;
    if (!music || !music->Clip()) {
        answer["music"] = nullptr;
        return answer;
    }
    answer["music"] = {{"clip", music->Clip()->Name},
                       {"seconds", music->Clip()->Length()},
                       {"decodedSeconds", output ? output->DecodedLength(*music) : 0.0},
                       {"playing", music->IsPlaying()},
                       {"volume", music->Volume()}};
    return answer;
}

constexpr const char* dialogUsage = "dialog show|select [--title TITLE] MESSAGE | dialog submit|cancel|dismiss ID";

bool IsOpen(int32_t id) {
    for (const auto& d : NativeDialog::OpenDialogs())
        if (d.Id == id) return true;
    return false;
}

// The desktop's message box and every JSON answer take UTF-8 only.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// "show --title "Two words" the message" -> title and message; a title of one word needs no quotes.
void SplitTitle(std::string_view rest, std::string& title, std::string& message) {
    auto skipSpaces = [&] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    };
    skipSpaces();
    constexpr std::string_view flag = "--title";
    if (rest.substr(0, flag.size()) == flag &&
        (rest.size() == flag.size() || rest[flag.size()] == ' ' || rest[flag.size()] == '\t')) {
        rest.remove_prefix(flag.size());
        skipSpaces();
        if (!rest.empty() && rest.front() == '"') {
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) throw CommandError("dialog: the title's closing quote is missing");
            title = std::string(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
        } else {
            size_t end = 0;
            while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
            title = std::string(rest.substr(0, end));
            rest.remove_prefix(end);
        }
        if (title.empty()) throw CommandError(std::string("usage: ") + dialogUsage);
        skipSpaces();
    }
    message = std::string(rest);
    if (message.empty()) throw CommandError(std::string("usage: ") + dialogUsage);
}

Json DialogCommand(Console&, const ConsoleArgs& args) {
    if (args.Count() < 1) throw CommandError(std::string("usage: ") + dialogUsage);
    const std::string& verb = args.Word(0);
    if (verb == "show" || verb == "select") {
        std::string title;
        std::string message;
        std::string_view rest = args.Rest();
        rest.remove_prefix(verb.size());
        SplitTitle(rest, title, message);
        if (!IsUtf8(title) || !IsUtf8(message))
            throw CommandError("dialog: the title and the message must be UTF-8 text");
        DialogManager* manager = DialogManager::Instance();
        // The callback is known only once the id is; the id goes in through a shared slot.
        auto slot = std::make_shared<int32_t>(0);
        auto record = [slot](bool result) {
            // A refused dialog's answer comes in a later frame, after its entry went.
            const auto it = Answers().find(*slot);
            if (it == Answers().end()) return;
            it->second.answer = result;
            ++it->second.calls;
        };
        int32_t id = 0;
        if (verb == "show")
            id = title.empty() ? manager->ShowSubmitDialog(message, record)
                               : manager->ShowSubmitDialog(title, message, record);
        else
            id = title.empty() ? manager->ShowSelectDialog(message, record)
                               : manager->ShowSelectDialog(title, message, record);
        *slot = id;
        if (!IsOpen(id))
            throw CommandError("dialog " + std::to_string(id) + " refused: " + std::to_string(NativeDialog::MaxOpen) +
                               " dialogs are open already");
        Answers()[id] = Received{};
        Json answer = Ok();
        answer["id"] = id;
        return answer;
    }
    if (verb == "submit" || verb == "cancel" || verb == "dismiss") {
        args.Expect(2, 2, dialogUsage);
        const auto id = static_cast<int32_t>(args.Integer(1, "ID", 1, INT32_MAX));
        if (!IsOpen(id)) throw CommandError("dialog " + std::to_string(id) + " is not open");
        if (verb == "dismiss") {
            DialogManager::Instance()->DissmissDialog(id);
        } else if (verb == "submit") {
            NativeDialog::Submit(id);
        } else {
            NativeDialog::Cancel(id);
        }
        // Closed now, so its record goes: the console keeps one per open dialog at most.
        const auto it = Answers().find(id);
        const Received received = it == Answers().end() ? Received{} : it->second;
        if (it != Answers().end()) Answers().erase(it);
        if (received.calls == 0)
            throw CommandError("dialog " + std::to_string(id) + " was answered but its callback was not called");
        Json answer = Ok();
        answer["answer"] = *received.answer;
        answer["calls"] = received.calls;
        return answer;
    }
    throw CommandError(std::string("usage: ") + dialogUsage);
}

constexpr ConsoleCommand commands[] = {
    {"urls", Urls},
    {"dialog", DialogCommand},
    {"scene", SceneCommand},
    {"audio", AudioCommand},
};

}  // namespace

std::span<const ConsoleCommand> ServiceCommands() {
    return commands;
}

Json DialogsState() {
    Json dialogs = Json::array();
    for (const auto& d : NativeDialog::OpenDialogs())
        dialogs.push_back(Json{{"id", d.Id},
                               {"kind", d.Kind == Sdk::NativeDialog::DialogKind::Select ? "select" : "submit"},
                               {"title", d.Title},
                               {"message", d.Message}});
    return dialogs;
}

}  // namespace App
