#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/MobileAds/Sandbox.h"

namespace App {

// What the command line asked for.
struct Options {
    bool Headless = false;
    bool Console = false;  // answer automation commands on standard input (headless only)
    bool Help = false;
    bool Version = false;
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    bool ScreenGiven = false;  // the player's window is 540 x 960 points unless --screen sets its pixels
    std::optional<int> SafeAreaHeight;
    int SafeAreaBottom = 0;  // the inset below the safe area (a home bar); the rest of the unsafe height is on top
    std::string DataDir;
    std::optional<uint32_t> Seed;
    std::optional<int> Frames;
    std::string Screenshot;    // a PNG of the last frame, written before quitting
    std::string RemoteConfig;  // the remote configuration's address (http, https or file)
    std::string Scene;         // the scene to start in instead of the game (a developer's test scene)
    bool DebugLog = false;     // show the on-screen debug log from the start
    bool PlatformIOS = false;  // stand for an iOS phone instead of an Android one (--platform ios)
    // The balance lab: a simulated player over days of play, with a report.
    bool Simulate = false;
    int Days = 7;
    std::string Player = "casual";  // idle, casual, active, snacker or evening
    std::string Ads = "none";       // none, some or all
    std::string OutDir = "lab-report";
    std::string Tune;  // a tuning of the economy (JSON), empty for the shipped one
    int Players = 1;   // seeds played, from --seed on
    int Jobs = 0;      // processes playing them at once; 0: one per core
    // --sweep KEY=FROM:TO:STEPS, each one a parameter of the grid of runs.
    std::vector<std::string> Sweeps;
    bool PlotsPerPlayer = false;  // with --players: each player's own plots as well as the bands'
    bool NoPlots = false;         // the tables only (how --players starts its players, unless --plots-per-player)
    // --compare: two or more reports side by side instead of a run, named by --label in their order.
    std::vector<std::string> Compare;
    std::vector<std::string> Labels;
    // A run of many players as independent tasks: --plan writes them, --task plays one, --gather reports.
    std::string Plan;
    std::string TaskDir;
    int TaskIndex = -1;
    std::string GatherDir;
    // What the report calls the tuning when not its file's name (a task reads the plan's copy of it).
    std::string TuneShownAs;
    // What the sandbox ad network's consent updates report (default: not required).
    std::optional<Sdk::MobileAds::ConsentUpdateAnswer> AdsConsent;
};

struct ParseResult {
    Options Value;
    std::string Error;  // empty when the command line was good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// The synopsis and the options, shown after a bad command line.
const char* Usage();
// What --help prints: the usage with a description, the environment and examples.
const char* Help();

}  // namespace App
