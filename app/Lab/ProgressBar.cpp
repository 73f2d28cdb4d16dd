/*
 * Turns two running totals, calendar seconds and play seconds, into one line of progress text.
 * Update decides whether a line is due and Finish skips that decision; both hand over to Draw,
 * which does the formatting. Whether the stream is a terminal, settled once at construction, picks
 * both the throttle and the line ending.
 */
#include "app/Lab/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace App::Lab {

namespace {
constexpr int Width = 30;
constexpr double Day = 86400.0;
}  // namespace

ProgressBar::ProgressBar(int simulatedDays, std::FILE* stream)
    : days(simulatedDays),
      out(stream),
      terminal(::isatty(::fileno(stream)) == 1),
      begin(std::chrono::steady_clock::now()),
      lastDraw(begin) {}

double ProgressBar::WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void ProgressBar::Update(double calendarSeconds, double playSeconds) {
    const auto now = std::chrono::steady_clock::now();
    const int day = static_cast<int>(calendarSeconds / Day) + 1;
    // A log prints on a change of day; lastDay starts at 0, so the first call on day 1 prints.
    if (terminal) {
        if (now - lastDraw < std::chrono::milliseconds(100)) return;
    } else if (day == lastDay) {
        return;
    }
    lastDraw = now;
    lastDay = day;
    Draw(calendarSeconds, playSeconds, false);
}

void ProgressBar::Finish(double calendarSeconds, double playSeconds) {
    Draw(calendarSeconds, playSeconds, true);
}

void ProgressBar::Draw(double calendarSeconds, double playSeconds, bool last) {
    const double fraction = std::clamp(calendarSeconds / (days * Day), 0.0, 1.0);
    const int filled = static_cast<int>(fraction * Width + 0.5);
    const std::string bar =
        std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(Width - filled), '-');
    // At the end of a 3-day run the sum gives 259200 / 86400 + 1 = 4, so it is capped at 3.
    const int day = std::min(static_cast<int>(calendarSeconds / Day) + 1, days);
    const double wall = std::max(WallSeconds(), 1e-3);
    // The rate is game time played per second of wall time.
    std::fprintf(out, "%s[%s] day %d/%d  played %.1f h  %.0fx real time%s", terminal ? "\r" : "", bar.c_str(), day,
                 days, playSeconds / 3600.0, playSeconds / wall, terminal && !last ? "  " : "\n");
    std::fflush(out);
}

}  // namespace App::Lab
