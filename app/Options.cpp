/*
 * Turns the command line into an Options value or one error message, and produces the usage and
 * help texts. One table, kOptions, drives both: ParseOptions finds each argument's row, collects
 * the values the row asks for and passes them to the row's setter, while OptionLines prints the
 * same rows. Setters judge a value by itself. Rules between options are checked only after the
 * last argument, so the order on the command line does not matter to them. The first fault ends
 * the parsing.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ContentRegistry.h"

namespace App {

namespace {
// The whole text must be the number: "12px" fails because the parse stops before the end, although
// out already holds 12. from_chars takes no leading space or plus sign, and leaves out untouched
// when the value does not fit its type.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920, while "10x20x30" fails because
// "20x30" is not a number. Each side may be 1 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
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

// What an option is beyond its value: the lab's options need --simulate, and all of them but --out play,
// which a comparison does not.
enum Trait : unsigned {
    // The two bits are tested separately in ParseOptions: Lab makes an option ask for --simulate,
    // Plays makes --compare refuse it.
    Lab = 1u << 0,
    Plays = 1u << 1,
};

// One option of the command line: how it is written, its value (none, one or two), the error when the value
// is missing, how it sets the options (an error message, or empty), and its lines in the help.
struct OptionRow {
    const char* name;
    const char* alias;
    const char* metavar;  // empty for a switch
    // A negative count means a list: -2 takes every value up to the next option and asks for at
    // least two.
    int values;
    bool emptyIsMissing;  // an empty value is as good as none
    // Null for a switch, which takes no value and so never reaches the code that returns this.
    const char* missing;
    // A plain function pointer, so a lambda used here cannot capture anything. second is empty
    // unless values is 2, and a row with a negative count has its setter called once for each
    // value.
    std::string (*set)(Options&, const std::string& first, const std::string& second);
    unsigned traits;
    const char* help;  // continuation lines after '\n' are indented to the description's column
};

std::string Quoted(const char* option, const std::string& v, const char* what) {
    return std::string(option) + ": '" + v + "' " + what;
}

// The setters of a switch and of a plain text value.
template <bool Options::*Field>
std::string Switch(Options& o, const std::string&, const std::string&) {
    o.*Field = true;
    return {};
}
// The field is a template argument, so each instance is a function of its own that fits the plain
// pointer in OptionRow; a field passed at run time would need a capture.
template <std::string Options::*Field>
std::string Text(Options& o, const std::string& v, const std::string&) {
    o.*Field = v;
    return {};
}

// The order of the rows is the order of the help. Names and aliases must be unique, since Find
// returns the first match.
const OptionRow kOptions[] = {
    {"--headless", nullptr, "", 0, false, nullptr, Switch<&Options::Headless>, 0,
     "run without a window or audio device"},
    {"--console", nullptr, "", 0, false, nullptr, Switch<&Options::Console>, 0,
     "with --headless: read commands on standard input, answer JSON lines"},
    {"--screen", nullptr, "WxH", 1, false, "--screen needs a value WxH",
     [](Options& o, const std::string& v, const std::string&) {
         if (!ParseSize(v, o.ScreenWidth, o.ScreenHeight))
             return Quoted("--screen", v, "is not WxH with positive sizes");
         // Tells a size that was asked for from the default, which the two numbers alone cannot do
         // when --screen names the default size.
         o.ScreenGiven = true;
         return std::string();
     },
     0, "screen size in pixels (default 1080x1920; the window: 540x960 points)"},
    {"--safe-area-height", nullptr, "S", 1, false, "--safe-area-height needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         // Parsed into a local first, because ParseNumber can leave a partial number behind.
         // Whether the area fits the screen is checked at the end of ParseOptions, since --screen
         // may still follow.
         int s = 0;
         if (!ParseNumber(v, s) || s <= 0) return Quoted("--safe-area-height", v, "is not a positive number");
         o.SafeAreaHeight = s;
         return std::string();
     },
     0, "height of the safe area in pixels (default: the screen height less the\nbottom inset)"},
    {"--safe-area-bottom", nullptr, "B", 1, false, "--safe-area-bottom needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         int b = 0;
         if (!ParseNumber(v, b) || b < 0) return Quoted("--safe-area-bottom", v, "is not a number of pixels");
         o.SafeAreaBottom = b;
         return std::string();
     },
     0, "pixels between the safe area and the screen's bottom edge, where a\nphone's home bar is (default 0)"},
    {"--data-dir", nullptr, "DIR", 1, true, "--data-dir needs a directory", Text<&Options::DataDir>, 0,
     "where the preferences store lives"},
    {"--seed", nullptr, "N", 1, false, "--seed needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         // The type sets the range: from_chars refuses "-1" for an unsigned number and 4294967296
         // as too large, so no further test is needed.
         uint32_t s = 0;
         if (!ParseNumber(v, s)) return Quoted("--seed", v, "is not a number from 0 to 4294967295");
         o.Seed = s;
         return std::string();
     },
     0, "seed of the random generator"},
    {"--frames", nullptr, "N", 1, false, "--frames needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         int n = 0;
         if (!ParseNumber(v, n) || n < 0) return Quoted("--frames", v, "is not a number of frames");
         o.Frames = n;
         return std::string();
     },
     0, "run N frames of 1/60 s, then quit"},
    {"--screenshot", nullptr, "FILE", 1, true, "--screenshot needs a file", Text<&Options::Screenshot>, 0,
     "write the last frame to FILE as a PNG before quitting"},
    {"--remote-config", nullptr, "URL", 1, true, "--remote-config needs an address",
     [](Options& o, const std::string& v, const std::string&) {
         if (!RemoteConfigAddress(v)) return Quoted("--remote-config", v, "is not an http, https or file address");
         o.RemoteConfig = v;
         return std::string();
     },
     0, "fetch the remote configuration from URL (http, https or file)"},
    {"--platform", nullptr, "NAME", 1, false, "--platform needs android or ios",
     [](Options& o, const std::string& v, const std::string&) {
         if (v != "android" && v != "ios") return std::string("--platform needs android or ios");
         o.PlatformIOS = v == "ios";
         return std::string();
     },
     0, "the phone the desktop stands for: android (default) or ios"},
    {"--scene", nullptr, "NAME", 1, true, "--scene needs a scene name",
     [](Options& o, const std::string& v, const std::string&) {
         if (!Content::IsTestScene(v)) {
             std::string known;
             for (const char* name : Content::TestScenes()) known += std::string(known.empty() ? "" : ", ") + name;
             return Quoted("--scene", v, "is not a scene to start in (one of ") + known + ")";
         }
         o.Scene = v;
         return std::string();
     },
     0, "start in the test scene NAME (TestAds, TestGameServices, TestInApps)"},
    {"--debug-log", nullptr, "", 0, false, nullptr, Switch<&Options::DebugLog>, 0,
     "show the on-screen debug log (the player's F3 toggles it)"},
    {"--simulate", nullptr, "", 0, false, nullptr, Switch<&Options::Simulate>, 0,
     "the balance lab: a simulated player plays days of the game headless and\n"
     "the report (CSV tables, plots, a summary) goes to --out"},
    {"--days", nullptr, "N", 1, false, "--days needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         if (!ParseNumber(v, o.Days) || o.Days < 1 || o.Days > 365)
             return Quoted("--days", v, "is not a number of days from 1 to 365");
         return std::string();
     },
     Lab | Plays, "with --simulate: calendar days to play (1 to 365, default 7)"},
    {"--player", nullptr, "KIND", 1, false, "--player needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         if (v != "idle" && v != "casual" && v != "active" && v != "snacker" && v != "evening")
             return Quoted("--player", v, "is not idle, casual, active, snacker or evening");
         o.Player = v;
         return std::string();
     },
     Lab | Plays,
     "with --simulate: idle, casual or active (a fixed clock), snacker or evening\n"
     "(varying visits) (default casual)"},
    {"--ads", nullptr, "POLICY", 1, false, "--ads needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         if (v != "none" && v != "some" && v != "all") return Quoted("--ads", v, "is not none, some or all");
         o.Ads = v;
         return std::string();
     },
     Lab | Plays, "with --simulate: rewarded ads watched: none, some or all (default none)"},
    {"--out", nullptr, "DIR", 1, true, "--out needs a directory", Text<&Options::OutDir>, Lab,
     "with --simulate or --compare: where the report goes (default lab-report)"},
    {"--tune", nullptr, "FILE", 1, true, "--tune needs a file", Text<&Options::Tune>, Lab | Plays,
     "with --simulate: a JSON tuning of the economy, e.g.\n"
     "{\"shop\": {\"priceFactor\": 1.12}} (names as in content/Data/economy.json)"},
    {"--players", nullptr, "N", 1, false, "--players needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         if (!ParseNumber(v, o.Players) || o.Players < 1 || o.Players > 10000)
             return Quoted("--players", v, "is not a number of players from 1 to 10000");
         return std::string();
     },
     Lab | Plays,
     "with --simulate: play N players, seeds --seed to --seed + N - 1 (default 1);\n"
     "the report gives their median and 10th-90th percentile band"},
    {"--jobs", nullptr, "J", 1, false, "--jobs needs a value",
     [](Options& o, const std::string& v, const std::string&) {
         if (!ParseNumber(v, o.Jobs) || o.Jobs < 1 || o.Jobs > 1024)
             return Quoted("--jobs", v, "is not a number of processes from 1 to 1024");
         return std::string();
     },
     Lab | Plays, "with --simulate: processes playing at once (default: one per core)"},
    {"--sweep", nullptr, "SWEEP", 1, true, "--sweep needs KEY=FROM:TO:STEPS",
     [](Options& o, const std::string& v, const std::string&) {
         // Tested before the push, so two sweeps are accepted and the third is refused. The text
         // is stored as it stands; its KEY=FROM:TO:STEPS form is not checked here.
         if (o.Sweeps.size() >= 2) return std::string("--sweep: at most two (a grid); '") + v + "' is a third";
         o.Sweeps.push_back(v);
         return std::string();
     },
     Lab | Plays,
     "with --simulate: SWEEP is KEY=FROM:TO:STEPS, the players at STEPS values\n"
     "of the tuning's KEY from FROM to TO (e.g. shop.priceScale=1:1.4:5);\n"
     "a second --sweep makes a grid;\n"
     "a table and a plot of each outcome against KEY go to --out"},
    {"--plots-per-player", nullptr, "", 0, false, nullptr, Switch<&Options::PlotsPerPlayer>, Lab | Plays,
     "with --players: draw each player's own plots too (default: the bands' only)"},
    {"--no-plots", nullptr, "", 0, false, nullptr, Switch<&Options::NoPlots>, Lab | Plays,
     "with --simulate: write the report's tables, draw no plots"},
    {"--compare", nullptr, "DIR", -2, true, "--compare needs two or more report folders",
     [](Options& o, const std::string& v, const std::string&) {
         // Called once per folder, and the order of the calls is kept, which is what pairs the
         // labels with the reports. The minimum of two is enforced by ParseOptions, which does the
         // counting.
         o.Compare.push_back(v);
         return std::string();
     },
     0,
     "DIR...: two or more lab reports side by side (overlaid plots, paired\n"
     "differences, medians, comparison.md) written to --out; the first is the base"},
    {"--label", nullptr, "NAME", 1, true, "--label needs a name",
     [](Options& o, const std::string& v, const std::string&) {
         o.Labels.push_back(v);
         return std::string();
     },
     Lab, "with --compare, once per report in order: its name in legends and tables\n(default: its tuning's name)"},
    {"--plan", nullptr, "DIR", 1, true, "--plan needs a directory", Text<&Options::Plan>, Lab | Plays,
     "with --simulate and --players: write the run as numbered tasks into DIR\n"
     "instead of playing it (--task runs one, --gather builds the report in DIR)"},
    {"--task", nullptr, "DIR", 2, true, "--task needs a plan's directory and a task number",
     [](Options& o, const std::string& dir, const std::string& k) {
         // The number is checked before TaskDir is set, because a TaskDir that is not empty is how
         // ParseOptions later knows that a task was asked for.
         if (!ParseNumber(k, o.TaskIndex) || o.TaskIndex < 0)
             return Quoted("--task", k, "is not a task number (0 for the first)");
         o.TaskDir = dir;
         return std::string();
     },
     0, "and a number K after it: play task K (0 for the first) of the plan in DIR"},
    {"--gather", nullptr, "DIR", 1, true, "--gather needs a plan's directory", Text<&Options::GatherDir>, 0,
     "the report of the plan in DIR once its tasks are played, written in DIR"},
    {"--ads-consent", nullptr, "STATUS", 1, false, "--ads-consent needs a status",
     [](Options& o, const std::string& v, const std::string&) {
         o.AdsConsent = Sdk::MobileAds::ParseConsentUpdateAnswer(v);
         if (!o.AdsConsent)
             return Quoted("--ads-consent", v, "is not unknown, required, not-required, obtained or error");
         return std::string();
     },
     0,
     "what the sandbox ad network's consent updates report: unknown, required,\n"
     "not-required (the default), obtained or error"},
    {"--help", "-h", "", 0, false, nullptr, Switch<&Options::Help>, 0, "show this text"},
    {"--version", nullptr, "", 0, false, nullptr, Switch<&Options::Version>, 0, "show the version"},
};

// One line per option, the description from column 27 and at least two spaces after the option: both the short
// usage after a bad command line and --help (from which the manual page is generated) list them.
std::string OptionLines() {
    constexpr size_t column = 27;
    std::string lines;
    for (const OptionRow& row : kOptions) {
        std::string head = std::string("  ") + row.name + (*row.metavar ? std::string(" ") + row.metavar : "");
        // "  --seed N" has 10 characters and gets 17 spaces, which brings the description to
        // column 27. An option of 26 characters or more no longer leaves two spaces before the
        // column and gets just those two, its description starting further right.
        head.append(head.size() + 2 <= column ? column - head.size() : 2, ' ');
        std::string_view help = row.help;
        // The first piece of the help follows the option, and each later one follows 27 spaces. A
        // row with an empty help text would print no line at all, not even its name.
        for (size_t line = 0; !help.empty(); ++line) {
            const size_t end = help.find('\n');
            lines += (line == 0 ? head : std::string(column, ' ')) + std::string(help.substr(0, end)) + "\n";
            help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
        }
    }
    return lines;
}

// What cannot go together, in the order the checks are made and the messages name the options. A comparison
// reads two reports and writes a third; the lab runs headless on a virtual clock of its own and plays a fresh
// game in a directory of its own; the console decides how many frames run, so a fixed budget would contradict
// it, and so would a screenshot at the end.
constexpr const char* kNotWithCompare[] = {"--console", "--frames", "--screenshot", "--data-dir", "--scene"};
constexpr const char* kNotWithSimulate[] = {"--console", "--frames", "--screenshot", "--data-dir"};
// Read one way only: the first option needs the second, while the second may stand alone.
constexpr std::pair<const char*, const char*> kNeeds[] = {{"--console", "--headless"}};
// A pair excludes both ways, so each is listed once.
constexpr std::pair<const char*, const char*> kExcludes[] = {{"--console", "--frames"}, {"--console", "--screenshot"}};

// "--a, --b or --c"
template <size_t N>
std::string Listed(const char* const (&names)[N]) {
    std::string text;
    // The first name is tested before the last, so a list of one has no separator. Three names
    // take "", ", " and " or " in turn.
    for (size_t i = 0; i < N; ++i) text += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + names[i];
    return text;
}

// Null means that the text is not an option, which ParseOptions uses both to report unknown
// arguments and to see where values end. The row lives as long as the program, so pointers to its
// name can be kept. The alias is tested first because comparing a string with a null pointer is
// undefined.
const OptionRow* Find(const std::string& arg) {
    for (const OptionRow& row : kOptions)
        if (arg == row.name || (row.alias && arg == row.alias)) return &row;
    return nullptr;
}
}  // namespace

const char* Usage() {
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid; Help does the same.
    static const std::string text = std::string("Usage: ostrel-merge [options]\n") + OptionLines();
    return text.c_str();
}

// Laid out the way help2man reads it: synopsis, what the program does, "Options:", then paragraphs whose
// heading names a section of the manual page.
const char* Help() {
    static const std::string text =
        std::string(
            "Usage: ostrel-merge [options]\n"
            "Play Ostrel Merge, a portrait merge idle game: boxes drop onto a board of tiles, taps open\n"
            "them into pieces, and two equal pieces merge into the next level; every piece produces coins.\n"
            "\n"
            "Options:\n") +
        OptionLines() +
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
        "                           the two reports side by side\n"
        "  ostrel-merge --simulate --days 14 --players 50 --sweep shop.priceScale=1:1.2:3 --out dearer\n"
        "                           50 players at three shop prices: outcomes against the price\n"
        "  ostrel-merge --simulate --days 30 --players 1000 --plan big\n"
        "  sbatch --array=0-999 --wrap 'ostrel-merge --task big $SLURM_ARRAY_TASK_ID'\n"
        "  ostrel-merge --gather big\n"
        "                           the same run as 1000 tasks of a batch system, then its report\n";
    return text.c_str();
}

// Works in two passes: the loop reads the arguments from left to right and sets the fields, then
// the checks below compare what was given. The modes that need no --simulate, comparing and
// running or gathering a plan, return before the general checks.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.Value;
    auto fail = [&](std::string message) {
        // Value keeps whatever was set before the fault, so a caller has to look at Error before
        // using it.
        result.Error = std::move(message);
        return result;
    };
    std::string labOption;   // the last option that only the lab takes
    std::string playOption;  // the last of them that is about playing (all but --out)
    std::vector<const char*> given;
    // Compares the characters rather than the pointers, since equal literals in different places
    // need not share an address.
    auto isGiven = [&](const char* name) {
        return std::find_if(given.begin(), given.end(), [&](const char* g) { return std::string_view(g) == name; }) !=
               given.end();
    };
    auto anyGiven = [&](const auto& names) { return std::any_of(std::begin(names), std::end(names), isGiven); };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionRow* row = Find(arg);
        if (!row) return fail("unknown option '" + arg + "'");
        std::string first, second;
        // An option's value is never the next option: "--tune --days 3" lacks the file.
        auto missing = [&](const std::string& value) { return (row->emptyIsMissing && value.empty()) || Find(value); };
        if (row->values < 0) {
            // Values up to the next option, at least -values of them, each set in turn.
            size_t count = 0;
            // Stops in front of the next option. For "--compare a b --out c" it sets a and b and
            // leaves i on b, and the outer loop then steps to --out.
            while (i + 1 < args.size() && !Find(args[i + 1])) {
                if (missing(args[i + 1])) return fail(row->missing);
                if (std::string error = row->set(o, args[i + 1], {}); !error.empty()) return fail(error);
                ++i;
                ++count;
            }
            // The count starts again at each occurrence, so every --compare needs two folders of
            // its own, though all of them end up in one list.
            if (count < static_cast<size_t>(-row->values)) return fail(row->missing);
        } else if (row->values > 0) {
            // "--task big" alone has i = 0, two values and two arguments: 0 + 2 >= 2, so the
            // number is missing. This test has to come before the values are read from args.
            if (i + static_cast<size_t>(row->values) >= args.size()) return fail(row->missing);
            first = args[i + 1];
            if (row->values > 1) second = args[i + 2];
            if (missing(first) || (row->values > 1 && missing(second))) return fail(row->missing);
            // Leaves i on the last value, so that the loop's own step moves on to the next option.
            i += static_cast<size_t>(row->values);
        }
        // A row with a negative count has already had its setter called for each value above. A
        // switch gets two empty strings.
        if (std::string error = row->values < 0 ? std::string() : row->set(o, first, second); !error.empty())
            return fail(error);
        // The table's name rather than the text typed, so an alias counts as its full option.
        // Repeated options are added each time.
        given.push_back(row->name);
        if (row->traits & Lab) labOption = arg;
        if (row->traits & Plays) playOption = arg;
    }
    // Comes before the check that lab options need --simulate, because --out and --label carry the
    // Lab trait and are allowed here without it.
    if (!o.Compare.empty()) {
        if (o.Simulate || !playOption.empty())
            return fail("--compare takes only --out and --label (it reads reports, it plays nothing)");
        // Labels are matched to reports by position, so it is either none or exactly one for each
        // report.
        if (!o.Labels.empty() && o.Labels.size() != o.Compare.size())
            return fail("--label: " + std::to_string(o.Labels.size()) + " labels for " +
                        std::to_string(o.Compare.size()) + " reports (one each, in order)");
        if (anyGiven(kNotWithCompare)) return fail("--compare cannot be combined with " + Listed(kNotWithCompare));
        return result;
    }
    // Has to come before the general check for lab options: --label has the Lab trait, and the
    // message would otherwise ask for --simulate.
    if (!o.Labels.empty()) return fail("--label needs --compare");
    if (!o.TaskDir.empty() || !o.GatherDir.empty()) {
        // The plan says what to play and where the report goes.
        if (given.size() > 1)
            return fail(std::string(o.TaskDir.empty() ? "--gather" : "--task") +
                        " takes nothing else (the plan says what to play)");
        return result;
    }
    // Names the last lab option given: "--days 3 --ads all" is answered with "--ads needs
    // --simulate".
    if (!labOption.empty() && !o.Simulate) return fail(labOption + " needs --simulate");
    if (!o.Plan.empty() && isGiven("--out")) return fail("--plan writes the report into its own folder: no --out");
    if (o.Simulate && anyGiven(kNotWithSimulate))
        return fail("--simulate cannot be combined with " + Listed(kNotWithSimulate));
    for (const auto& [option, needed] : kNeeds)
        if (isGiven(option) && !isGiven(needed)) return fail(std::string(option) + " needs " + needed);
    for (const auto& [a, b] : kExcludes)
        if (isGiven(a) && isGiven(b)) return fail(std::string(a) + " and " + b + " cannot be combined");
    // Compared only now that the screen size is final: "--safe-area-height 2000 --screen
    // 1080x2400" passes although the height comes first.
    if (o.SafeAreaHeight && *o.SafeAreaHeight > o.ScreenHeight)
        return fail("--safe-area-height is larger than the screen height");
    // The bottom inset and the safe area may fill the screen exactly: on 1920 pixels, 1800 and 120
    // pass and 1800 and 121 do not. The inset alone must stay below the screen height, which
    // leaves at least one pixel when no safe area height is given. As each part has been held to
    // the screen height before they are added, a huge inset cannot overflow the sum.
    if (o.SafeAreaBottom >= o.ScreenHeight ||
        (o.SafeAreaHeight && *o.SafeAreaHeight + o.SafeAreaBottom > o.ScreenHeight))
        return fail("--safe-area-bottom leaves no room for the safe area on the screen");
    return result;
}

}  // namespace App
