#pragma once

#include <chrono>
#include <cstdio>

namespace App::Lab {

// The lab's progress on standard error: a bar with the simulated day and how much faster than real time
// the game runs. On a terminal it redraws one line a few times a second; elsewhere (a log) it writes a
// line per simulated day.
class ProgressBar {
public:
    ProgressBar(int days, std::FILE* out = stderr);

    // calendarSeconds and playSeconds simulated so far.
    void Update(double calendarSeconds, double playSeconds);
    // The closing line.
    void Finish(double calendarSeconds, double playSeconds);

    double WallSeconds() const;

private:
    void Draw(double calendarSeconds, double playSeconds, bool last);

    int days;
    std::FILE* out;
    bool terminal;
    std::chrono::steady_clock::time_point begin;
    std::chrono::steady_clock::time_point lastDraw;
    int lastDay = 0;
};

}  // namespace App::Lab
