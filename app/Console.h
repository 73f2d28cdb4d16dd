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
//   step [N] [DT]          N frames (1) of DT seconds (1/60)                  -> frame, realtime
//   run SECONDS            frames of 1/60 s until that much time has passed   -> frame, realtime
//   clock                  the virtual UTC clock                               -> unix, filetime
//   clock set UNIX | clock advance SECONDS                 (moves the clock only; no frame runs)
//   pointer down|move|up X Y   reports the pointer, then runs one frame so that the event is delivered
//   tap X Y                down, one frame, up, one frame
//   tile I                 tile I's screen centre and whether it is shown     -> x, y, shown
//   tap-tile I             a tap on tile I's centre
//   drag I J               press on tile I, ten frames moving to tile J, release, one more frame
//   focus 0|1, pause 0|1   the application notices
//   state                  gameData, board, camera, texts, popups, hud
//   export                 the save entry deciphered                           -> json (null when none)
//   prefs                  the save entry as stored                            -> value (null when none)
//   import JSON            stores JSON as the save and launches anew from it, without saving the running game
//   relaunch [AWAY]        quits (saving), moves the clock by AWAY seconds, launches again
//   click PATH             press and release at the centre of the UI widget found by PATH  -> x, y, hit
//   press PATH, release PATH   each half of a click alone
//   text PATH              a label's current text                              -> text
//   review ok|fail         the store's answer to the next review flows
//   screenshot FILE        the current frame, software-rendered, as a PNG       -> file, width, height
//   seed N                 seeds the global random generator
//   quit                   sends the quit notices and ends the run
// Commands that launch answer, with frame and realtime, once the main scene has run and the loading screen has
// gone (it takes every touch until then).
class Console {
public:
    Console(Session& session, std::istream& in, std::ostream& out);

    // Brings the game up unless it runs already, then answers every line until quit or the end of input.
    // Returns the exit code.
    int Run();

    // The answer to one command line (no frame runs outside the command's own).
    nlohmann::ordered_json Execute(std::string_view line);

    // Quit was asked for (or the input ended); nothing more is read.
    bool Finished() const { return finished; }

private:
    class Args;

    nlohmann::ordered_json Dispatch(const Args& args);
    nlohmann::ordered_json Step(const Args& args);
    nlohmann::ordered_json RunFor(const Args& args);
    nlohmann::ordered_json ClockCommand(const Args& args);
    nlohmann::ordered_json Pointer(const Args& args);
    nlohmann::ordered_json Tap(const Args& args);
    nlohmann::ordered_json TileCommand(const Args& args);
    nlohmann::ordered_json TapTile(const Args& args);
    nlohmann::ordered_json Drag(const Args& args);
    nlohmann::ordered_json Notice(const Args& args);
    nlohmann::ordered_json State(const Args& args);
    nlohmann::ordered_json Export(const Args& args);
    nlohmann::ordered_json Prefs(const Args& args);
    nlohmann::ordered_json Import(const Args& args);
    nlohmann::ordered_json Relaunch(const Args& args);
    nlohmann::ordered_json Seed(const Args& args);
    nlohmann::ordered_json Quit(const Args& args);
    nlohmann::ordered_json Widget(const Args& args);
    nlohmann::ordered_json TextCommand(const Args& args);
    nlohmann::ordered_json Review(const Args& args);
    nlohmann::ordered_json ScreenshotCommand(const Args& args);

    void Frames(int count, float dt);
    // Reports the pointer at a top-left screen point and runs one frame.
    void PointerFrame(float x, float y, bool pressed);
    // Launches and waits until the game is up; the answer of a launching command.
    nlohmann::ordered_json LaunchAndWait();
    void SendQuit();
    nlohmann::ordered_json FrameInfo() const;

    Session& session;
    std::istream& in;
    std::ostream& out;
    bool finished = false;
};

}  // namespace App
