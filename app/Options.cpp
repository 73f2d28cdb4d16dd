#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "content/ContentRegistry.h"

namespace App {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// The schemes the remote configuration is fetched with; anything else would never be fetched.
bool RemoteConfigAddress(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "file://"}) {
        const std::string prefix(scheme);
        if (url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
    }
    return false;
}

// One line per option, the description from column 27 and at least two spaces after the option: both the short
// usage after a bad command line and --help (from which the manual page is generated) list them.
constexpr const char* kOptionLines =
           "  --headless               run without a window or audio device\n"
           "  --console                with --headless: read commands on standard input, answer JSON lines\n"
           "  --screen WxH             screen size in pixels (default 1080x1920; the window: 540x960 points)\n"
           "  --safe-area-height S     height of the safe area in pixels (default: the screen height less the\n"
           "                           bottom inset)\n"
           "  --safe-area-bottom B     pixels between the safe area and the screen's bottom edge, where a\n"
           "                           phone's home bar is (default 0)\n"
           "  --data-dir DIR           where the preferences store lives\n"
           "  --seed N                 seed of the random generator\n"
           "  --frames N               run N frames of 1/60 s, then quit\n"
           "  --screenshot FILE        write the last frame to FILE as a PNG before quitting\n"
           "  --remote-config URL      fetch the remote configuration from URL (http, https or file)\n"
           "  --platform NAME          the phone the desktop stands for: android (default) or ios\n"
           "  --scene NAME             start in the test scene NAME (TestAds, TestGameServices, TestInApps)\n"
           "  --debug-log              show the on-screen debug log (the player's F3 toggles it)\n"
           "  --simulate               the balance lab: a simulated player plays days of the game headless and\n"
           "                           the report (CSV tables, plots, a summary) goes to --out\n"
           "  --days N                 with --simulate: calendar days to play (1 to 365, default 7)\n"
           "  --player KIND            with --simulate: idle, casual or active (default casual)\n"
           "  --ads POLICY             with --simulate: rewarded ads watched: none, some or all (default none)\n"
           "  --out DIR                with --simulate or --compare: where the report goes (default lab-report)\n"
           "  --tune FILE              with --simulate: a JSON tuning of the economy, e.g.\n"
           "                           {\"shop\": {\"priceFactor\": 1.12}} (names as in content/Data/economy.json)\n"
           "  --players N              with --simulate: play N players, seeds --seed to --seed + N - 1 (default 1);\n"
           "                           the report gives their median and 10th-90th percentile band\n"
           "  --jobs J                 with --simulate: processes playing at once (default: one per core)\n"
           "  --compare DIR            and a second DIR after it: two lab reports side by side (overlaid plots,\n"
           "                           milestone differences, comparison.md) written to --out\n"
           "  --ads-consent STATUS     what the sandbox ad network's consent updates report: unknown, required,\n"
           "                           not-required (the default), obtained or error\n"
           "  --help                   show this text\n"
           "  --version                show the version\n";
}  // namespace

const char* Usage() {
    static const std::string text = std::string("Usage: ostrel-merge [options]\n") + kOptionLines;
    return text.c_str();
}

// Laid out the way help2man reads it: synopsis, what the program does, "Options:", then paragraphs whose
// heading names a section of the manual page.
const char* Help() {
    static const std::string text =
        std::string("Usage: ostrel-merge [options]\n"
                    "Play Ostrel Merge, a portrait merge idle game: boxes drop onto a board of tiles, taps open\n"
                    "them into pieces, and two equal pieces merge into the next level; every piece produces coins.\n"
                    "\n"
                    "Options:\n") +
        kOptionLines +
        "\n"
        "Without --headless the game opens a resizable portrait window and plays with the mouse or touch,\n"
        "with sound and music; F11 or Alt+Enter toggles fullscreen, M mutes and unmutes effects and music,\n"
        "F3 shows and hides the on-screen debug log. With --headless it runs on a fixed frame time of\n"
        "1/60 s and a virtual clock. A bad option or value prints what is wrong and exits with status 2.\n"
        "\n"
        "Environment:\n"
        "  XDG_DATA_HOME            the saved game lives in $XDG_DATA_HOME/ostrel-merge, or in\n"
        "                           ~/.local/share/ostrel-merge when it is unset (see --data-dir)\n"
        "\n"
        "Examples:\n"
        "  ostrel-merge             play in a window\n"
        "  ostrel-merge --headless --frames 120 --screenshot shot.png\n"
        "                           run two seconds of the game without a display and save the last frame\n"
        "  ostrel-merge --simulate --days 30 --player casual --out lab-report\n"
        "                           a month of a casual player, reported in the folder lab-report\n"
        "  ostrel-merge --simulate --days 30 --players 100 --tune tune.json --out tuned\n"
        "                           100 casual players on a tuned economy: median and band\n"
        "  ostrel-merge --compare shipped tuned --out comparison\n"
        "                           the two reports side by side\n";
    return text.c_str();
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.Value;
    auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };
    std::string labOption;  // the last option that only the lab takes
    std::string playOption;  // the last of them that is about playing (all but --out)
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.Headless = true;
        } else if (arg == "--console") {
            o.Console = true;
        } else if (arg == "--help" || arg == "-h") {
            o.Help = true;
        } else if (arg == "--version") {
            o.Version = true;
        } else if (arg == "--screen") {
            if (!value(v)) return fail("--screen needs a value WxH");
            if (!ParseSize(v, o.ScreenWidth, o.ScreenHeight)) return fail("--screen: '" + v + "' is not WxH with positive sizes");
            o.ScreenGiven = true;
        } else if (arg == "--safe-area-height") {
            int s = 0;
            if (!value(v)) return fail("--safe-area-height needs a value");
            if (!ParseNumber(v, s) || s <= 0) return fail("--safe-area-height: '" + v + "' is not a positive number");
            o.SafeAreaHeight = s;
        } else if (arg == "--safe-area-bottom") {
            int b = 0;
            if (!value(v)) return fail("--safe-area-bottom needs a value");
            if (!ParseNumber(v, b) || b < 0) return fail("--safe-area-bottom: '" + v + "' is not a number of pixels");
            o.SafeAreaBottom = b;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
            o.DataDir = v;
        } else if (arg == "--seed") {
            uint32_t s = 0;
            if (!value(v)) return fail("--seed needs a value");
            if (!ParseNumber(v, s)) return fail("--seed: '" + v + "' is not a number from 0 to 4294967295");
            o.Seed = s;
        } else if (arg == "--frames") {
            int n = 0;
            if (!value(v)) return fail("--frames needs a value");
            if (!ParseNumber(v, n) || n < 0) return fail("--frames: '" + v + "' is not a number of frames");
            o.Frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.Screenshot = v;
        } else if (arg == "--remote-config") {
            if (!value(v) || v.empty()) return fail("--remote-config needs an address");
            if (!RemoteConfigAddress(v))
                return fail("--remote-config: '" + v + "' is not an http, https or file address");
            o.RemoteConfig = v;
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            if (!Content::IsTestScene(v)) {
                std::string known;
                for (const char* name : Content::TestScenes()) known += std::string(known.empty() ? "" : ", ") + name;
                return fail("--scene: '" + v + "' is not a scene to start in (one of " + known + ")");
            }
            o.Scene = v;
        } else if (arg == "--debug-log") {
            o.DebugLog = true;
        } else if (arg == "--platform") {
            if (!value(v) || (v != "android" && v != "ios")) return fail("--platform needs android or ios");
            o.PlatformIOS = v == "ios";
        } else if (arg == "--simulate") {
            o.Simulate = true;
        } else if (arg == "--days") {
            if (!value(v)) return fail("--days needs a value");
            if (!ParseNumber(v, o.Days) || o.Days < 1 || o.Days > 365)
                return fail("--days: '" + v + "' is not a number of days from 1 to 365");
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--player") {
            if (!value(v)) return fail("--player needs a value");
            if (v != "idle" && v != "casual" && v != "active")
                return fail("--player: '" + v + "' is not idle, casual or active");
            o.Player = v;
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--ads") {
            if (!value(v)) return fail("--ads needs a value");
            if (v != "none" && v != "some" && v != "all") return fail("--ads: '" + v + "' is not none, some or all");
            o.Ads = v;
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--out") {
            if (!value(v) || v.empty()) return fail("--out needs a directory");
            o.OutDir = v;
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--tune") {
            if (!value(v) || v.empty()) return fail("--tune needs a file");
            o.Tune = v;
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--players") {
            if (!value(v)) return fail("--players needs a value");
            if (!ParseNumber(v, o.Players) || o.Players < 1 || o.Players > 10000)
                return fail("--players: '" + v + "' is not a number of players from 1 to 10000");
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--jobs") {
            if (!value(v)) return fail("--jobs needs a value");
            if (!ParseNumber(v, o.Jobs) || o.Jobs < 1 || o.Jobs > 1024)
                return fail("--jobs: '" + v + "' is not a number of processes from 1 to 1024");
            labOption = arg;
            if (arg != "--out") playOption = arg;
        } else if (arg == "--compare") {
            if (i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty())
                return fail("--compare needs two report folders");
            o.CompareA = args[++i];
            o.CompareB = args[++i];
        } else if (arg == "--ads-consent") {
            if (!value(v)) return fail("--ads-consent needs a status");
            o.AdsConsent = Sdk::MobileAds::ParseConsentUpdateAnswer(v);
            if (!o.AdsConsent)
                return fail("--ads-consent: '" + v + "' is not unknown, required, not-required, obtained or error");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (!o.CompareA.empty()) {
        // A comparison reads two reports and writes a third; it plays nothing.
        if (o.Simulate || !playOption.empty())
            return fail("--compare takes only --out (it reads two reports, it plays nothing)");
        if (o.Console || o.Frames || !o.Screenshot.empty() || !o.DataDir.empty() || !o.Scene.empty())
            return fail("--compare cannot be combined with --console, --frames, --screenshot, --data-dir or --scene");
        return result;
    }
    if (!labOption.empty() && !o.Simulate) return fail(labOption + " needs --simulate");
    // The lab runs headless on a virtual clock of its own and plays a fresh game in a directory of its own.
    if (o.Simulate && (o.Console || o.Frames || !o.Screenshot.empty() || !o.DataDir.empty()))
        return fail("--simulate cannot be combined with --console, --frames, --screenshot or --data-dir");
    if (o.Console && !o.Headless) return fail("--console needs --headless");
    // The console decides how many frames run; a fixed budget would contradict it.
    if (o.Console && o.Frames) return fail("--console and --frames cannot be combined");
    if (o.Console && !o.Screenshot.empty()) return fail("--console and --screenshot cannot be combined");
    if (o.SafeAreaHeight && *o.SafeAreaHeight > o.ScreenHeight)
        return fail("--safe-area-height is larger than the screen height");
    if (o.SafeAreaBottom >= o.ScreenHeight ||
        (o.SafeAreaHeight && *o.SafeAreaHeight + o.SafeAreaBottom > o.ScreenHeight))
        return fail("--safe-area-bottom leaves no room for the safe area on the screen");
    return result;
}

}  // namespace App
