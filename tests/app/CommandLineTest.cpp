/*
 * Checks the command line at two levels: App::ParseOptions called directly, and the built
 * executable run as a child process for its exit codes and output. The parser reports a refusal as
 * text in Error, and an empty Error means that Value can be read. The help text is checked between
 * the two, against both the parser and the short usage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "app/Options.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace {

// A command line to refuse and a piece of the message expected for it. A piece is enough to show
// which rule refused it, while the rest of the wording stays free to change.
struct BadCase {
    std::vector<std::string> args;
    const char* fragment;
};

TEST(OptionsTest, RejectsBadFlagsAndValues) {
    // The limits are tried at their edges. 4294967296 is 2^32, one more than an unsigned 32-bit
    // seed can hold. The safe-area cases count on the default screen height of 1920: a bottom of
    // 1920 leaves nothing above it, and 100 + 1900 = 2000 does not fit.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option"},
        {{"--screen"}, "--screen needs"},
        {{"--screen", "1080"}, "WxH"},
        {{"--screen", "0x100"}, "WxH"},
        {{"--screen", "10x10x"}, "WxH"},
        {{"--safe-area-height", "-5"}, "positive"},
        {{"--safe-area-height", "3000"}, "larger than the screen"},
        {{"--safe-area-bottom", "-1"}, "not a number of pixels"},
        {{"--safe-area-bottom", "1920"}, "leaves no room"},
        {{"--safe-area-bottom", "100", "--safe-area-height", "1900"}, "leaves no room"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--data-dir"}, "--data-dir"},
        {{"--scene"}, "--scene needs"},
        {{"--scene", "LoadingScene"}, "not a scene to start in"},
        {{"--ads-consent"}, "--ads-consent needs"},
        {{"--ads-consent", "Required"}, "is not unknown, required"},
        {{"--simulate", "--tune", "--days", "1"}, "--tune needs a file"},
        {{"--simulate", "--out", "--players", "2"}, "--out needs a directory"},
        {{"--compare", "a", "--out", "x"}, "--compare needs two or more report folders"},
        {{"--compare", "a", "b", "--label", "x"}, "--label: 1 labels for 2 reports"},
        {{"--simulate", "--label", "x"}, "--label needs --compare"},
        {{"--compare", "a", "b", "--sweep", "shop.priceScale=1:2:2"}, "--compare takes only --out and --label"},
        {{"--simulate", "--sweep", "a.b=1:2:2", "--sweep", "c.d=1:2:2", "--sweep", "e.f=1:2:2"}, "at most two"},
    };
    for (const auto& c : cases) {
        App::ParseResult r = App::ParseOptions(c.args);
        // Also fails when the parser accepts the line, since an empty Error contains no fragment.
        EXPECT_NE(r.Error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.Error;
    }
}

TEST(OptionsTest, ParsesEveryFlag) {
    App::ParseResult r =
        App::ParseOptions({"--headless", "--screen", "1080x2400", "--safe-area-height", "2300", "--safe-area-bottom",
                           "40", "--data-dir", "d", "--seed", "7", "--frames", "3", "--scene", "TestGameServices",
                           "--debug-log", "--ads-consent", "not-required"});
    // Stops here on a refusal, as the values below would then say nothing about the flags.
    ASSERT_EQ(r.Error, "");
    EXPECT_TRUE(r.Value.Headless);
    EXPECT_EQ(r.Value.ScreenWidth, 1080);
    EXPECT_EQ(r.Value.ScreenHeight, 2400);
    EXPECT_EQ(r.Value.SafeAreaHeight, 2300);
    EXPECT_EQ(r.Value.SafeAreaBottom, 40);
    EXPECT_EQ(r.Value.DataDir, "d");
    EXPECT_EQ(r.Value.Seed, 7u);
    EXPECT_EQ(r.Value.Frames, 3);
    EXPECT_EQ(r.Value.Scene, "TestGameServices");
    EXPECT_TRUE(r.Value.DebugLog);
    EXPECT_EQ(r.Value.AdsConsent, Sdk::MobileAds::ConsentUpdateAnswer::NotRequired);
    // Without the flag there is no answer at all, which differs from having chosen one.
    EXPECT_FALSE(App::ParseOptions({}).Value.AdsConsent);
    // One --label goes with each report, in the order given; a different count is refused, as the
    // cases above show.
    const App::ParseResult compare =
        App::ParseOptions({"--compare", "a", "b", "c", "--label", "A", "--label", "B", "--label", "C", "--out", "d"});
    ASSERT_EQ(compare.Error, "");
    EXPECT_EQ(compare.Value.Compare, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(compare.Value.Labels, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(compare.Value.OutDir, "d");
    EXPECT_EQ(App::ParseOptions({}).Value.ScreenHeight, 1920);
}

// A blank line inside the text is kept as an empty string, which is how the help test finds the
// end of the options list. A newline at the very end adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The manual page is generated from --help by help2man, which only reads an option as one when it is indented,
// starts with a dash and keeps two spaces before its description, with continuation lines under the description.
TEST(OptionsTest, HelpListsEveryOptionTheWayTheManualPageNeedsIt) {
    const std::vector<std::string> help = Lines(App::Help());
    ASSERT_FALSE(help.empty());
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(help[0].rfind("Usage: ostrel-merge ", 0), 0u);
    EXPECT_FALSE(help[1].empty()) << "a description follows the synopsis";
    auto options = std::find(help.begin(), help.end(), "Options:");
    ASSERT_NE(options, help.end());

    // Group 1 is the option, group 2 its value word if it has one, group 3 the gap of two or more
    // spaces before the description.
    const std::regex optionLine(R"(^  (--?[a-z][a-z-]*)( [A-Za-z]+)?( {2,})\S.*$)");
    std::vector<std::string> listed;
    // Where the latest option's description starts; 0 until an option has been read.
    size_t column = 0;
    for (auto it = options + 1; it != help.end() && !it->empty(); ++it) {
        std::smatch m;
        if (std::regex_match(*it, m, optionLine)) {
            listed.push_back(m[1]);
            // For "  --seed N  Text" the gap starts at 10 and is 2 long, so the description, and
            // any line continuing it, starts at 12.
            column = m.position(3) + m.length(3);
        } else {
            ASSERT_NE(column, 0u) << "the options list starts with an option: " << *it;
            EXPECT_EQ(it->find_first_not_of(' '), column)
                << "a continuation line starts under the description: " << *it;
        }
    }
    // Keeps the loop below from passing just because hardly any option was recognised.
    EXPECT_GE(listed.size(), 10u);

    // Every listed option is one the parser knows, and the short usage after a bad command line lists the same.
    const std::vector<std::string> usage = Lines(App::Usage());
    for (const std::string& option : listed) {
        // The "1" serves options that need a value. Other complaints are accepted here, such as a
        // value that does not suit the option; only "unknown option" fails.
        App::ParseResult r = App::ParseOptions({option, "1"});
        EXPECT_EQ(r.Error.find("unknown option '" + option + "'"), std::string::npos) << option << ": " << r.Error;
        // The space after the option keeps a longer one that begins with the same letters from
        // counting as a match.
        EXPECT_TRUE(std::any_of(usage.begin(), usage.end(),
                                [&](const std::string& line) { return line.rfind("  " + option + " ", 0) == 0; }))
            << option << " is missing from the short usage";
    }
}

TEST(HeadlessRunnerTest, ExitCodesOfTheExecutable) {
    using TestSupport::RunProcess;
    const std::string bin = TestSupport::GameBinary();

    auto bad = RunProcess(bin, {"--screen", "big"});
    // A refused command line exits with 2 and explains itself on the error stream.
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Stderr.find("--screen"), std::string::npos);

    auto help = RunProcess(bin, {"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Stdout.find("--headless"), std::string::npos);
    // The program prints exactly the text checked above, so those checks hold for what a user
    // sees.
    EXPECT_EQ(help.Stdout, App::Help());

    auto version = RunProcess(bin, {"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Stdout.rfind("ostrel-merge ", 0), 0u);
    // help2man and packaging read the version from the first line: the program's name and the bare version.
    EXPECT_EQ(Lines(version.Stdout).at(0), std::string("ostrel-merge ") + OSTREL_VERSION);

    // The run gets a data directory of its own and a fixed number of frames, so it ends by itself.
    const std::string dir = TestSupport::ScratchDir("ostrel-runner-test").string();
    auto run = RunProcess(bin, {"--headless", "--frames", "30", "--seed", "1", "--data-dir", dir});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
}

}  // namespace
