#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Lab/PlayerSchedule.h"
#include "app/Lab/PlayerStrategy.h"
#include "app/Lab/ReturnModel.h"

namespace App {
class Session;
}

namespace App::Lab {

class Finger;
struct PlayerView;

struct SimulationSettings {
    int days = 1;
    PlayerSchedule schedule;
    // The first day's midnight, UTC (a file time); the lab's calendar runs in UTC.
    int64_t start = 0;
    // While the finger rests the game runs frames of this length: a phone at 30 frames per second. Pieces
    // carry the remainder of their production timers over and the box fills by the frame's time, so the
    // economy is the same as at 60; touches are always sampled at 1/60 s.
    float restFrameTime = 1.0f / 30.0f;
    // Whether the player comes back after each session (off: always), and the seed of the draws that vary its
    // visits and decide its comebacks.
    ReturnModel returns;
    uint32_t seed = 0;
};

// What the player's game showed at the end of one simulated minute of play.
struct TimelineRow {
    int day = 1;
    int secondOfDay = 0;         // the wall clock, seconds after midnight
    double playSeconds = 0;      // played so far
    double calendarSeconds = 0;  // since the first midnight
    float coins = 0.0f;
    float production = 0.0f;  // coins per second without the boost
    bool boosted = false;
    int level = 1;
    int highestPiece = 0;
    int boxesOpened = 0;
    int adsWatched = 0;
    int merges = 0;
    int purchases = 0;
    int boxTaps = 0;      // the summary reports it (not in the timeline)
    double coinsIn = 0;   // earned so far: production, time away, rewards
    double coinsOut = 0;  // spent so far in the shop
    int interstitials = 0;
};

// One visit of the player, from the launch to the close.
struct SessionRow {
    int number = 1;
    double startCalendarSeconds = 0;
    double playSeconds = 0;
    double coinsIn = 0;
    double coinsOut = 0;
    int boxesOpened = 0;
    int merges = 0;
    int purchases = 0;
    int interstitials = 0;
    int rewardedAds = 0;
    // What the comeback gave: the time away since the game last saved, the offline earnings it offered for it
    // (the popup's plain amount), the coins held before collecting them, and whether the time away ran past
    // the offline cap; whether the board was full at the close.
    double awaySeconds = 0;
    double offlineCoins = 0;
    double coinsHeld = 0;
    bool capHit = false;
    bool boardFull = false;
    // The chance that the player came back for its next visit (negative: no visit followed), and whether it did.
    double returnChance = -1.0;
    bool returned = true;
};

// What the player bought of one shop slot (a piece level).
struct ShopSlot {
    int purchases = 0;
    double coinsSpent = 0;
};

// The first moment a level or a piece level was reached.
struct Milestone {
    enum class Kind { Level, Piece };
    Kind kind = Kind::Level;
    int value = 0;
    double playSeconds = 0;
    double calendarSeconds = 0;
};

struct SimulationResult {
    std::vector<TimelineRow> timeline;
    std::vector<Milestone> milestones;
    TimelineRow last;  // the state when the last session closed
    int sessions = 0;
    int interstitials = 0;                  // interstitial ads the player closed
    int piecesRemoved = 0;                  // dropped on the remove button when the board was stuck
    double firstStuckCalendarSeconds = -1;  // when it first had to (negative: never)
    std::vector<SessionRow> sessionRows;
    std::array<ShopSlot, 40> shop{};
    // The longest time the player waited in front of a screen that offered it nothing to press (a popup
    // that never became usable, an overlay that stayed): a sign of a stuck game or a stuck player.
    double longestBlocked = 0;
    std::string blockedBy;
    // The game's saves of its store, and how many of them failed (its disk full, say). A game that cannot save
    // says so in a popup and plays on differently from a healthy one.
    int saves = 0;
    int failedSaves = 0;
    int64_t frames = 0;
    double playSeconds = 0;
    double calendarSeconds = 0;
    // The player did not come back after its last session (the return model), and the visits left unplayed.
    bool left = false;
};

// Plays the real game headless through a strategy and a finger, session after session, with the game
// closed (quit notices, so it saves) and the clock moved on between them.
class Simulation {
public:
    // Called after every simulated minute of play, with what has been simulated so far.
    using ProgressCallback = std::function<void(const SimulationResult&)>;

    Simulation(SimulationSettings settings, PlayerStrategy& strategy);
    ~Simulation();

    // Expects the virtual clock and a fresh preferences store.
    SimulationResult Run(const ProgressCallback& onProgress = {});

private:
    void PlayVisit(double length, const ProgressCallback& onProgress);
    // What the game gave back at a launch: the time away and its offline earnings.
    void NoteComeback(SessionRow& row) const;
    void Launch();
    // Draws whether the player comes back for the visit at begin after its last session; false: it is gone.
    bool Returns(int64_t begin, double draw);
    void Frame(float dt);
    void Rest(double seconds);
    void Carry(const PlayerAction& action);
    void NoteBlocked(const PlayerView& view, const PlayerAction& action);
    TimelineRow Sample() const;
    void CheckMilestones();

    SimulationSettings settings;
    PlayerStrategy& strategy;
    std::unique_ptr<Session> session;
    std::unique_ptr<Finger> finger;
    SimulationResult result;
    double visitPlayed = 0.0;
    double blocked = 0.0;
    double restOwed = 0.0;
    double nextSample = 60.0;
    int reachedLevel = 1;
    int reachedPiece = 1;
    int adsWatched = 0;
    double coinsSpent = 0;
    const ProgressCallback* progress = nullptr;
};

}  // namespace App::Lab
