#include "app/Console.h"

#include <initializer_list>
#include <istream>
#include <ostream>
#include <string>

#include "app/Commands/ConsoleCommand.h"
#include "app/QuitSignals.h"
#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace App {

// Only references are kept, so the session and both streams must outlive the console.
Console::Console(Session& s, std::istream& input, std::ostream& output) : session(s), in(input), out(output) {}

namespace {
// One line of input, of at most Console::MaxLineBytes; the rest of a longer one is read and dropped (tooLong).
// False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    char chunk[65536];
    for (;;) {
        // Stops before the newline and leaves it in the stream; a longer line arrives in pieces of
        // up to 65535 characters.
        in.get(chunk, sizeof chunk, '\n');
        const auto n = static_cast<size_t>(in.gcount());
        if (n > 0) {
            any = true;
            // A line of exactly 4194304 bytes still passes; one more byte drops it.
            if (!tooLong && line.size() + n > Console::MaxLineBytes) {
                tooLong = true;
                // Swapping with an empty string gives the memory back, which clear() need not do.
                std::string().swap(line);
            }
            if (!tooLong) line.append(chunk, n);
        }
        if (in.bad()) return false;
        // A last line without a newline still counts; the call after it reads nothing and returns
        // false.
        if (in.eof()) return any;
        if (in.fail()) in.clear();  // nothing read: the newline is next
        // Any other character means the chunk was full, so the loop goes on with the same line. An
        // empty line ends here too and returns true.
        if (in.peek() == '\n') {
            in.ignore();
            return true;
        }
    }
}
}  // namespace

int Console::Run() {
    if (!session.Running()) session.Launch();
    if (!session.RunUntilReady())
        Engine::Log::Warning("console: the game did not start within " + std::to_string(Session::StartFrameCap) +
                             " frames");
    std::string line;
    bool tooLong = false;
    // A stop signal ends the run after the command under way, as the end of input would; lines already read
    // wait unanswered.
    while (!finished && !QuitSignals::Requested() && ReadLine(in, line, tooLong)) {
        const Json answer =
            tooLong ? Failure("the line is longer than " + std::to_string(MaxLineBytes) + " bytes; it is ignored")
                    : Execute(line);
        // One write per answer, so that a reader never sees half a line.
        out << Ostrel::Utils::WriteJsonText(answer) + "\n" << std::flush;
        // The game may end itself, as a phone app can.
        if (!finished && Engine::Application::QuitRequested()) {
            Engine::Log::Info("console: the game asked to quit");
            SendQuit();
            finished = true;
        }
    }
    if (!finished) {
        SendQuit();
        finished = true;
    }
    return 0;
}

Json Console::Execute(std::string_view line) {
    if (finished) return Failure("the run has ended");
    try {
        const ConsoleArgs args(line);
        if (args.Empty()) return Failure("empty command");
        for (const std::span<const ConsoleCommand> group :
             {FrameCommands(), BoardCommands(), WidgetCommands(), LaunchCommands(), SdkCommands(), ServiceCommands(),
              AdsCommands()})
            for (const ConsoleCommand& command : group)
                if (args.Command() == command.name) {
                    if (!session.Running()) throw CommandError("the game is not running");
                    Json answer = command.run(*this, args);
                    // A screen stored another game to start from (an imported save code).
                    if (Engine::Application::TakeRestartRequest()) LaunchAndWait();
                    return answer;
                }
        throw CommandError("unknown command " + Quote(args.Command()));
    } catch (const CommandError& e) {
        return Failure(e.what());
    } catch (const std::exception& e) {
        return Failure(std::string("internal error: ") + e.what());
    }
}

Json Console::FrameInfo() const {
    Json answer = Ok();
    answer["frame"] = Engine::Time::FrameCount();
    answer["realtime"] = Engine::Time::RealtimeSinceStartup();
    return answer;
}

void Console::Frames(int count, float dt) {
    for (int i = 0; i < count && !Engine::Application::QuitRequested() && !QuitSignals::Requested(); ++i)
        session.Backend().Frame(dt);
}

void Console::PointerFrame(float x, float y, bool pressed) {
    // Undoes the top-left origin: y 920 on a screen 1000 pixels high becomes 80. Position and
    // button are both reported before the frame that reads them.
    Engine::Input::ReportPointerPosition({x, static_cast<float>(Engine::Application::ScreenHeight()) - y});
    Engine::Input::ReportPointerButton(pressed);
    session.Backend().Frame(DefaultFrameTime);
}

Json Console::LaunchAndWait() {
    session.Launch();
    // Unlike Run, this throws on a late start, so the launching command itself answers with the
    // failure.
    if (!session.RunUntilReady())
        throw CommandError("the game did not start within " + std::to_string(Session::StartFrameCap) + " frames");
    return FrameInfo();
}

void Console::SendQuit() {
    if (session.Running()) session.World().SendApplicationQuit();
}

}  // namespace App
