#pragma once

#include <string>

namespace App::Lab {

struct PlayerView;

// One thing the player's finger does, and how long the player then takes before looking again.
struct PlayerAction {
    enum class Kind {
        Wait,         // look again after the pause
        TapTile,      // tap tile `from` (opens a box)
        DragTile,     // drag the piece of `from` onto tile `to`
        RemovePiece,  // drag the piece of `from` onto the remove button
        Click,        // tap the button at `path`
        WatchAd,      // keep watching the ad on the screen until it may be closed with its reward
    };
    Kind kind = Kind::Wait;
    int from = -1;
    int to = -1;
    std::string path;
    // Seconds the player waits after the action, before it looks at the screen again.
    double pause = 0.5;

    static PlayerAction Waiting(double seconds) { return {Kind::Wait, -1, -1, {}, seconds}; }
    static PlayerAction Tap(int tile, double pause) { return {Kind::TapTile, tile, -1, {}, pause}; }
    static PlayerAction Drag(int from, int to, double pause) { return {Kind::DragTile, from, to, {}, pause}; }
    static PlayerAction Remove(int tile, double pause) { return {Kind::RemovePiece, tile, -1, {}, pause}; }
    static PlayerAction Press(std::string path, double pause) { return {Kind::Click, -1, -1, std::move(path), pause}; }
    static PlayerAction Watch(double pause) { return {Kind::WatchAd, -1, -1, {}, pause}; }
};

// How far the simulated player goes along with rewarded ads.
enum class AdPolicy {
    None,  // never watches one
    Some,  // doubles its offline earnings and takes the shop's free eggs
    All,   // also upgrades every surprise piece as far as it goes and keeps the production boost running
};

// The player's mind: given what the screen shows, what to do next. The simulation's hands (the finger)
// carry the choice out; a different player is a different strategy.
class PlayerStrategy {
public:
    virtual ~PlayerStrategy() = default;
    virtual PlayerAction Next(const PlayerView& view) = 0;
};

}  // namespace App::Lab
