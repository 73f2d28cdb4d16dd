#pragma once

namespace Engine {

// When the page copies its files (the preferences store) from memory to the browser's lasting storage
// (IndexedDB). One copy runs at a time, and the browser's copy is of the whole folder as it is when it starts;
// so a save made while a copy runs needs one more copy after it, or it would live only in memory. The page's
// hiding and closing copy at once whatever is not copied yet. Plain rules, so the desktop's tests check them;
// the browser's part starts the copies these answers ask for.
class WebStoreSync {
public:
    // A save was written to memory. True: start a copy now.
    bool Saved();
    // The page is being hidden or closed. True: start a copy now.
    bool Hiding();
    // The running copy ended. True: start another now (something was saved after the one that ended began,
    // or the copy failed and the save still needs one).
    bool Copied(bool succeeded);

    // A copy is running.
    bool Copying() const { return copying; }
    // Something saved has not reached lasting storage yet (in a running copy or waiting for one).
    bool Unsaved() const { return waiting || copying; }
    // Copies that failed in a row; the page tells the player once storage keeps failing.
    int Failures() const { return failures; }

private:
    bool Start();

    bool copying = false;
    bool waiting = false;  // saved since the running copy began (or since the last copy, if none runs)
    int failures = 0;
};

}  // namespace Engine
