#pragma once

namespace Ostrel::Utils {

// When a game saves on its own: every Interval seconds, and, when a change delay is set, that long after the
// first change not yet saved. Later changes do not push that save back, so a player who keeps merging is still
// saved within the delay of every merge. Times are seconds on any clock that only moves forward.
class SaveTimer {
public:
    explicit SaveTimer(float interval) : interval(interval) {}

    // Negative: changes wait for the interval (the default).
    void SetChangeDelay(float seconds) { changeDelay = seconds; }
    // Something the player would miss has changed.
    void Changed(float now);
    // True when a save is due now; the timer then counts from now, as after that save.
    bool Due(float now);
    // A save happened for another reason (the application leaving the foreground): pending changes are in it.
    void Saved() { pending = false; }

    bool Pending() const { return pending; }

private:
    float interval;
    float changeDelay = -1.0f;
    float lastDue = 0.0f;
    bool pending = false;
    float pendingSince = 0.0f;
};

}  // namespace Ostrel::Utils
