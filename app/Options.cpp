#include "app/Options.h"

#include <charconv>
#include <limits>
#include <string>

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

// One line per option, the description from column 27 and at least two spaces after the option: both the short
// usage after a bad command line and --help (from which the manual page is generated) list them.
constexpr const char* kOptionLines =
           "  --headless               run without a window or audio device\n"
           "  --console                with --headless: read commands on standard input, answer JSON lines\n"
           "  --screen WxH             screen size in pixels (default 1080x1920; the window: 540x960 points)\n"
           "  --safe-area-height S     height of the safe area in pixels (default: the screen height)\n"
           "  --data-dir DIR           where the preferences store lives\n"
           "  --seed N                 seed of the random generator\n"
           "  --frames N               run N frames of 1/60 s, then quit\n"
           "  --screenshot FILE        write the last frame to FILE as a PNG before quitting\n"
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
        "with sound and music; F11 or Alt+Enter toggles fullscreen. With --headless it runs on a fixed\n"
        "frame time of 1/60 s and a virtual clock. A bad option or value prints what is wrong and exits\n"
        "with status 2.\n"
        "\n"
        "Environment:\n"
        "  XDG_DATA_HOME            the saved game lives in $XDG_DATA_HOME/ostrel-merge, or in\n"
        "                           ~/.local/share/ostrel-merge when it is unset (see --data-dir)\n"
        "\n"
        "Examples:\n"
        "  ostrel-merge             play in a window\n"
        "  ostrel-merge --headless --frames 120 --screenshot shot.png\n"
        "                           run two seconds of the game without a display and save the last frame\n";
    return text.c_str();
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.Value;
    auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };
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
        } else if (arg == "--ads-consent") {
            if (!value(v)) return fail("--ads-consent needs a status");
            o.AdsConsent = Sdk::MobileAds::ParseConsentUpdateAnswer(v);
            if (!o.AdsConsent)
                return fail("--ads-consent: '" + v + "' is not unknown, required, not-required, obtained or error");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (o.Console && !o.Headless) return fail("--console needs --headless");
    // The console decides how many frames run; a fixed budget would contradict it.
    if (o.Console && o.Frames) return fail("--console and --frames cannot be combined");
    if (o.Console && !o.Screenshot.empty()) return fail("--console and --screenshot cannot be combined");
    if (o.SafeAreaHeight && *o.SafeAreaHeight > o.ScreenHeight)
        return fail("--safe-area-height is larger than the screen height");
    return result;
}

}  // namespace App
