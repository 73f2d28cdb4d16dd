#pragma once

#include <iosfwd>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace App {

class Session;

// The automation console of headless runs: one command per input line, and for each exactly one line of
// JSON, {"ok":true,...} or {"ok":false,"error":"..."}. A bad command is answered and the run goes on; the
// end of input acts as quit. Screen coordinates are pixels with the origin at the top-left corner.
//
// The commands live in app/Commands/, grouped by what they drive (frames, board and pointer, widgets and
// state, clock and launches, the SDK sandboxes); each group lists its commands in one table, and the README
// lists them all. Commands that launch answer, with frame and realtime, once the main scene has run and the
// loading screen has gone (it takes every touch until then).
class Console {
public:
    Console(Session& session, std::istream& in, std::ostream& out);

    // The longest command line read; a longer one is answered with an error and dropped as it is read, so that
    // no input can take the memory. The longest real line (an import of a whole game) is a few kilobytes.
    static constexpr size_t MaxLineBytes = 4u << 20;

    // Brings the game up unless it runs already, then answers every line until quit or the end of input.
    // Returns the exit code.
    int Run();

    // The answer to one command line (no frame runs outside the command's own).
    nlohmann::ordered_json Execute(std::string_view line);

    // Quit was asked for (or the input ended); nothing more is read.
    bool Finished() const { return finished; }

    // ---- what the commands drive ----
    Session& GetSession() { return session; }
    // Runs frames of dt seconds, stopping early when the game asks to quit or a stop signal has come.
    void Frames(int count, float dt);
    // Reports the pointer at a top-left screen point and runs one frame.
    void PointerFrame(float x, float y, bool pressed);
    // Launches and waits until the game is up; the answer of a launching command.
    nlohmann::ordered_json LaunchAndWait();
    // Sends the quit notices to the running game.
    void SendQuit();
    // Ends the run after the current command.
    void Finish() { finished = true; }
    // {"ok":true, "frame":.., "realtime":..}
    nlohmann::ordered_json FrameInfo() const;

private:
    Session& session;
    std::istream& in;
    std::ostream& out;
    bool finished = false;
};

}  // namespace App
