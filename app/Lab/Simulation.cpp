/*
 * Plays a schedule's visits in a headless game and gathers what happened into one result. Run
 * draws each visit, asks Returns before any but the first one played, moves the virtual clock on
 * and hands over to PlayVisit, which launches the game, lets the strategy look and act until the
 * time is up, and closes it. Time in the game passes through Frame, whether spent loading,
 * touching or resting, so play time, milestones and minute samples are counted there. The totals
 * run on across visits, and a session's row is the difference between two samples.
 */
#include "app/Lab/Simulation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "app/Lab/Finger.h"
#include "app/Lab/PlayerDice.h"
#include "app/Lab/PlayerView.h"
#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Input.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "game/UI/UIOfflineEarnings.h"
#include "sdk/MobileAds/Sandbox.h"

namespace App::Lab {

namespace Merge = Ostrel::Games::Merge;

namespace {
constexpr double Day = 86400.0;

// The game once its main scene runs (not during the loading frames of a launch).
Merge::Game* RunningGame() {
    Merge::Game* game = Merge::Game::Instance();
    return game && game->Started() && game->board ? game : nullptr;
}
}  // namespace

Simulation::Simulation(SimulationSettings s, PlayerStrategy& player) : settings(std::move(s)), strategy(player) {}

// Defined here because the header only declares Session and Finger, and the unique_ptr members
// need the whole types to delete them.
Simulation::~Simulation() = default;

SimulationResult Simulation::Run(const ProgressCallback& onProgress) {
    result = {};
    struct SaveCount {
        explicit SaveCount(SimulationResult& r) {
            Engine::PlayerPrefs::SetSavedHook([&r](bool saved) {
                ++r.saves;
                if (!saved) ++r.failedSaves;
            });
        }
        // The hook refers to this simulation's result, so it is taken off on every way out of Run,
        // also when Launch throws.
        ~SaveCount() { Engine::PlayerPrefs::SetSavedHook(nullptr); }
    } counting(result);
    // Two dice, since a skipped visit draws no number for the comeback: from one sequence, a skip
    // would shift the draws of the visits after it.
    PlayerDice visitDice(settings.seed, PlayerDice::Stream::Visits);
    PlayerDice returnDice(settings.seed, PlayerDice::Stream::Returns);
    const PlayerSchedule::Variation& vary = settings.schedule.variation;
    for (int day = 0; day < settings.days && !result.left; ++day) {
        for (const PlayerSchedule::Visit& visit : settings.schedule.visits) {
            // Every visit draws its three numbers whether or not they matter to it, so that the draws of a seed
            // stay the same whatever the variation.
            const double shift = visitDice.Normal() * vary.startSpreadMinutes * 60.0;
            // Subtracting half the squared spread keeps the mean factor at 1 for a standard normal
            // draw. With a spread of 0.5, a draw of 0 gives exp(-0.125) = 0.88 and a draw of 1
            // gives exp(0.375) = 1.45.
            const double stretch =
                std::exp(vary.lengthSpread * visitDice.Normal() - vary.lengthSpread * vary.lengthSpread / 2.0);
            // The first visit always happens: the player installed the game.
            if (visitDice.Uniform() < vary.skipChance && !result.sessionRows.empty()) continue;
            const int64_t begin = settings.start + static_cast<int64_t>((day * Day + visit.start + shift) *
                                                                        Engine::Clock::TicksPerSecond);
            // Asked before the clock is moved, because Returns measures the gap from the present
            // time, which is still that of the last close. The break leaves the day's visits, and
            // result.left then ends the loop over the days.
            if (!result.sessionRows.empty() && !Returns(begin, returnDice.Uniform())) break;
            // Between visits the game is closed and the clock moves on; a visit that would start before the
            // last one ended starts as soon as it can.
            if (begin > Engine::Clock::UtcNow()) Engine::Clock::SetVirtual(begin);
            PlayVisit(visit.length * stretch, onProgress);
        }
    }
    result.calendarSeconds =
        Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) - Engine::Clock::ToUnixSeconds(settings.start);
    return result;
}

bool Simulation::Returns(int64_t begin, double draw) {
    SessionRow& last = result.sessionRows.back();
    ReturnModel::Comeback comeback;
    comeback.sessions = result.sessions;
    // coinsHeld was read before the offline coins were collected, so the two are added: 300
    // offered with 100 held is a share of 0.75. Nothing offered gives 0, which also avoids
    // dividing by zero when both are 0.
    comeback.offlineShare = last.offlineCoins > 0 ? last.offlineCoins / (last.coinsHeld + last.offlineCoins) : 0.0;
    comeback.capHit = last.capHit;
    comeback.boardFull = last.boardFull;
    // A visit due before the last one ended counts as no gap; a negative one would turn the
    // deduction per day into a bonus. Twelve hours are 0.5.
    comeback.gapDays = static_cast<double>(std::max<int64_t>(begin - Engine::Clock::UtcNow(), 0)) /
                       Engine::Clock::TicksPerSecond / Day;
    last.returnChance = settings.returns.Chance(comeback);
    last.returned = draw < last.returnChance;
    result.left = !last.returned;
    return last.returned;
}

// Must run right after Launch, before the strategy acts: the balance does not yet hold the offline
// earnings, and a popup offering them is still open.
void Simulation::NoteComeback(SessionRow& row) const {
    Merge::Game* game = RunningGame();
    if (!game) return;
    const Merge::GameData& data = game->Data();
    row.coinsHeld = data.Economy.Coins;
    if (data.LastCloseDate < 1) return;
    row.awaySeconds = static_cast<double>(Engine::Clock::UtcNow() - data.LastCloseDate) / Engine::Clock::TicksPerSecond;
    row.capHit = row.awaySeconds > Merge::Game::EconomyDefs().offline.capSeconds;
    const Merge::UIOfflineEarnings* popup = Merge::Game::UIOfflineEarnings();
    if (popup && popup->IsOpen()) row.offlineCoins = popup->PendingOfflineEarnings;
}

void Simulation::Launch() {
    if (!session) session = std::make_unique<Session>();
    session->Launch();
    // The finger runs its frames through Frame, so the time its gestures take counts towards the
    // visit like a rest does.
    finger = std::make_unique<Finger>(session->Events(), [this](float dt) { Frame(dt); });
    // Loading frames count as play time as well, since PlayVisit zeroes visitPlayed before it
    // launches.
    for (int i = 0; i < Session::StartFrameCap && !session->GameReady(); ++i) Frame(Finger::ContactFrameTime);
    if (!session->GameReady())
        throw std::runtime_error("the game did not start within " + std::to_string(Session::StartFrameCap) + " frames");
}

void Simulation::PlayVisit(double length, const ProgressCallback& onProgress) {
    progress = &onProgress;
    visitPlayed = 0.0;
    restOwed = 0.0;
    // The samples are running totals, so the visit's own figures are the later total less this
    // one: 12 merges at the last close and 20 now make 8.
    const TimelineRow before = result.last;
    SessionRow row;
    row.number = result.sessions + 1;
    row.startCalendarSeconds =
        static_cast<double>(Engine::Clock::UtcNow() - settings.start) / Engine::Clock::TicksPerSecond;
    const double playedBefore = result.playSeconds;
    Launch();
    NoteComeback(row);
    ++result.sessions;
    while (visitPlayed < length) {
        const PlayerView view = PlayerView::Look(*finger);
        const PlayerAction action = strategy.Next(view);
        Carry(action);
        NoteBlocked(view, action);
        // However short the pause, the game moves on by a frame before the player looks again.
        Rest(std::min(std::max(action.pause, static_cast<double>(settings.restFrameTime)), length - visitPlayed));
    }
    // Sampled before the close, because without a running game Sample would only repeat the game
    // figures of the previous visit.
    result.last = Sample();
    const TimelineRow& after = result.last;
    row.playSeconds = result.playSeconds - playedBefore;
    row.coinsIn = after.coinsIn - before.coinsIn;
    row.coinsOut = after.coinsOut - before.coinsOut;
    row.boxesOpened = after.boxesOpened - before.boxesOpened;
    row.merges = after.merges - before.merges;
    row.purchases = after.purchases - before.purchases;
    row.interstitials = after.interstitials - before.interstitials;
    row.rewardedAds = after.adsWatched - before.adsWatched;
    if (Merge::Game* game = RunningGame()) row.boardFull = game->board->TilesFull();
    result.sessionRows.push_back(row);
    // Closing the game: the quit notices save it, then the process is gone.
    session->World().SendApplicationQuit();
    session->Close();
    finger.reset();
    Engine::Input::Reset();
    progress = nullptr;
}

void Simulation::NoteBlocked(const PlayerView& view, const PlayerAction& action) {
    const bool waitingOnScreen =
        action.kind == PlayerAction::Kind::Wait && view.touchable.empty() && !view.openScreens.empty();
    if (!waitingOnScreen) {
        blocked = 0.0;
        return;
    }
    // Counts at least one frame, as the rest in PlayVisit does, so that pauses of 0 in front of a
    // stuck screen still add up.
    blocked += std::max(action.pause, static_cast<double>(settings.restFrameTime));
    if (blocked > result.longestBlocked) {
        result.longestBlocked = blocked;
        result.blockedBy = view.openScreens.front();
    }
}

void Simulation::Carry(const PlayerAction& action) {
    switch (action.kind) {
        case PlayerAction::Kind::Wait:
            break;
        case PlayerAction::Kind::TapTile:
            finger->TapTile(action.from);
            break;
        case PlayerAction::Kind::DragTile:
            finger->DragTile(action.from, action.to);
            break;
        case PlayerAction::Kind::RemovePiece:
            finger->DragTileToWidget(action.from, "UIBoard/removeButtonObject");
            if (result.piecesRemoved++ == 0)
                result.firstStuckCalendarSeconds =
                    static_cast<double>(Engine::Clock::UtcNow() - settings.start) / Engine::Clock::TicksPerSecond;
            break;
        case PlayerAction::Kind::Click: {
            // A purchase is charged the slot's price as it stood before the click.
            Merge::Game* game = RunningGame();
            std::array<int32_t, 40> bought{};
            std::array<float, 40> prices{};
            if (game) {
                bought = game->Data().Shop.BoughtPieces;
                for (int level = 0; level < 40; ++level)
                    prices[static_cast<size_t>(level)] = Merge::Game::Shop().GetCurrentPrice(level);
            }
            // Closing the network's ad: a rewarded one counts once its reward is granted.
            std::optional<Sdk::MobileAds::ShowingAd> ad;
            // Copied before the click, since closing the ad may take its format and reward with
            // it.
            if (action.path == PlayerView::AdCloseButton) ad = Sdk::MobileAds::Sandbox::State().Showing;
            finger->Click(action.path);
            if (ad && !Sdk::MobileAds::Sandbox::IsShowing()) {
                if (ad->Format == Sdk::MobileAds::AdFormat::Rewarded && ad->RewardGranted) ++adsWatched;
                if (ad->Format == Sdk::MobileAds::AdFormat::Interstitial) ++result.interstitials;
            }
            // The counts can be compared only within the same game; if the click ended or replaced
            // it, the snapshot is left unused.
            if (game && game == RunningGame())
                for (size_t level = 0; level < 40; ++level) {
                    const int32_t more = game->Data().Shop.BoughtPieces[level] - bought[level];
                    if (more <= 0) continue;
                    result.shop[level].purchases += more;
                    result.shop[level].coinsSpent += static_cast<double>(prices[level]) * more;
                    coinsSpent += static_cast<double>(prices[level]) * more;
                }
            break;
        }
        case PlayerAction::Kind::WatchAd:
            // The player's eyes stay on the ad until it has run its time (the pause then adds the look).
            Rest(Sdk::MobileAds::Sandbox::WatchRemaining());
            break;
    }
}

void Simulation::Rest(double seconds) {
    const float dt = settings.restFrameTime;
    // Whole frames, the nearest number of them; what one pause rounds off is carried into the next, so the
    // player's pace is the same whatever the frame's length.
    restOwed += seconds;
    // With frames of 1/30 s, a pause of 1.8 frames runs two and leaves -0.2 of a frame owed, and
    // one of 1.2 runs one and leaves 0.2.
    while (restOwed > 0.5 * dt) {
        Frame(dt);
        restOwed -= dt;
    }
}

void Simulation::Frame(float dt) {
    session->Backend().Frame(dt);
    ++result.frames;
    result.playSeconds += dt;
    visitPlayed += dt;
    CheckMilestones();
    // Samples go by play time, and nextSample is not reset between visits: after a first visit of
    // 90 s, the second sample falls 30 s into the next one.
    if (result.playSeconds >= nextSample) {
        nextSample += 60.0;
        result.timeline.push_back(Sample());
        if (progress && *progress) (*progress)(result);
    }
}

TimelineRow Simulation::Sample() const {
    // Starts from the row of the last close, so the game's figures hold their values while no game
    // is running.
    TimelineRow row = result.last;
    const int64_t now = Engine::Clock::UtcNow();
    const double calendar = static_cast<double>(now - settings.start) / Engine::Clock::TicksPerSecond;
    row.calendarSeconds = calendar;
    // Days count from 1 here: 90000 s after the first midnight is day 2, second 3600.
    row.day = static_cast<int>(std::floor(calendar / Day)) + 1;
    row.secondOfDay = static_cast<int>(std::floor(calendar - (row.day - 1) * Day));
    row.playSeconds = result.playSeconds;
    row.adsWatched = adsWatched;
    row.interstitials = result.interstitials;
    row.coinsOut = coinsSpent;
    if (Merge::Game* game = RunningGame()) {
        // Reading the boost may cut it back to its cap, as every read in the game does.
        Merge::GameData& data = game->Data();
        row.coins = data.Economy.Coins;
        row.production = game->board->CoinsProduction();
        row.boosted = data.DoubleProduction.IsActive();
        row.level = data.Progress.Level;
        row.highestPiece = data.HighestPieceDiscovered;
        row.boxesOpened = data.Progress.OpenedBoxes.Progress;
        row.merges = data.Progress.MergesDone.Progress;
        row.purchases = data.Progress.BoughtPieces.Progress;
        row.boxTaps = data.Progress.BoxTapped.Progress;
        // Only the shop spends, so what the balance gained beyond the spending was earned.
        row.coinsIn = static_cast<double>(row.coins) + coinsSpent;
    }
    return row;
}

void Simulation::CheckMilestones() {
    Merge::Game* game = RunningGame();
    if (!game) return;
    const Merge::GameData& data = game->Data();
    const int level = data.Progress.Level;
    const int piece = data.HighestPieceDiscovered;
    // Both marks only rise, so a figure that falls and climbs back is not recorded twice. They
    // start at 1, so the first level and the first piece give no milestone.
    if (level <= reachedLevel && piece <= reachedPiece) return;
    const double calendar =
        static_cast<double>(Engine::Clock::UtcNow() - settings.start) / Engine::Clock::TicksPerSecond;
    // A jump of several levels within one frame gives each its own entry with the same time: going
    // from 3 to 5 records 4 and 5.
    for (; reachedLevel < level; ++reachedLevel)
        result.milestones.push_back({Milestone::Kind::Level, reachedLevel + 1, result.playSeconds, calendar});
    for (; reachedPiece < piece; ++reachedPiece)
        result.milestones.push_back({Milestone::Kind::Piece, reachedPiece + 1, result.playSeconds, calendar});
}

}  // namespace App::Lab
