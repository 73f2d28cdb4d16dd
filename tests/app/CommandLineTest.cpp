#include <gtest/gtest.h>

#include "app/Options.h"
#include "tests/support/Process.h"

namespace {

struct BadCase {
    std::vector<std::string> args;
    const char* fragment;
};

TEST(OptionsTest, RejectsBadFlagsAndValues) {
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option"},
        {{"--screen"}, "--screen needs"},
        {{"--screen", "1080"}, "WxH"},
        {{"--screen", "0x100"}, "WxH"},
        {{"--screen", "10x10x"}, "WxH"},
        {{"--safe-area-height", "-5"}, "positive"},
        {{"--safe-area-height", "3000"}, "larger than the screen"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--data-dir"}, "--data-dir"},
        {{"--scene"}, "--scene needs"},
        {{"--scene", "LoadingScene"}, "not a scene to start in"},
    };
    for (const auto& c : cases) {
        App::ParseResult r = App::ParseOptions(c.args);
        EXPECT_NE(r.Error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.Error;
    }
}

TEST(OptionsTest, ParsesEveryFlag) {
    App::ParseResult r = App::ParseOptions({"--headless", "--screen", "1080x2400", "--safe-area-height", "2300",
                                            "--data-dir", "d", "--seed", "7", "--frames", "3", "--scene",
                                            "TestGameServices", "--debug-log"});
    ASSERT_EQ(r.Error, "");
    EXPECT_TRUE(r.Value.Headless);
    EXPECT_EQ(r.Value.ScreenWidth, 1080);
    EXPECT_EQ(r.Value.ScreenHeight, 2400);
    EXPECT_EQ(r.Value.SafeAreaHeight, 2300);
    EXPECT_EQ(r.Value.DataDir, "d");
    EXPECT_EQ(r.Value.Seed, 7u);
    EXPECT_EQ(r.Value.Frames, 3);
    EXPECT_EQ(r.Value.Scene, "TestGameServices");
    EXPECT_TRUE(r.Value.DebugLog);
    EXPECT_EQ(App::ParseOptions({}).Value.ScreenHeight, 1920);
}

TEST(HeadlessRunnerTest, ExitCodesOfTheExecutable) {
    using TestSupport::RunProcess;
    const std::string bin = TestSupport::GameBinary();

    auto bad = RunProcess(bin, {"--screen", "big"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Stderr.find("--screen"), std::string::npos);

    auto help = RunProcess(bin, {"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Stdout.find("--headless"), std::string::npos);

    auto version = RunProcess(bin, {"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Stdout.rfind("ostrel-merge ", 0), 0u);

    const std::string dir = ::testing::TempDir() + "ostrel-runner-test";
    auto run = RunProcess(bin, {"--headless", "--frames", "30", "--seed", "1", "--data-dir", dir});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
}

}  // namespace
