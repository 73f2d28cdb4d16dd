/*
 * Feeds label strings to ParseRichText and StripRichText and compares the results with hand-built
 * runs. T and S build the expected text and sprite runs, defaulting to the same base size and
 * colour that the parser is given, so a table row spells out only what a tag changes. Each label
 * goes through both functions, which ties the stripped string to the text of the runs.
 */
#include "engine/UI/RichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Engine {
// Readable failures instead of byte dumps.
void PrintTo(const RichTextRun& run, std::ostream* os) {
    // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // RichTextRun.
    if (run.Kind == RichTextRun::Kind::Sprite) {
        *os << "sprite " << run.SpriteIndex;
    } else {
        *os << "text \"" << run.Text << "\"";
    }
    *os << " size " << run.Size << " rgba(" << run.Color.r << ", " << run.Color.g << ", " << run.Color.b << ", "
        << run.Color.a << ")";
}
}  // namespace Engine

namespace {

using Engine::Color;
using Engine::RichTextRun;

constexpr float BaseSize = 40.0f;
// Half alpha so that the tests see which colour tags keep the label's alpha.
constexpr Color Base{0.1f, 0.2f, 0.3f, 0.5f};
// Six-digit colour tags set only red, green and blue; the alpha of 0.5 comes from the label's base
// colour. An eight-digit tag brings its own, as 80 in hex gives 128 in the table below.
constexpr Color Red = Color::FromRGBA32(255, 0, 0).WithAlpha(Base.a);

RichTextRun T(std::string text, float size = BaseSize, Color color = Base) {
    RichTextRun run;
    run.Text = std::move(text);
    run.Size = size;
    run.Color = color;
    return run;
}

RichTextRun S(int index, float size = BaseSize, Color color = Base) {
    RichTextRun run;
    run.Kind = RichTextRun::Kind::Sprite;
    run.SpriteIndex = index;
    run.Size = size;
    run.Color = color;
    return run;
}

struct ParseCase {
    const char* Name;
    std::string Input;
    std::vector<RichTextRun> Expected;
};

TEST(RichText, ParsesTableOfLabels) {
    // Percentages count from BaseSize, so 50% is 20 even inside <size=10>. Closing a tag returns
    // to the enclosing style: in the nested row "e" drops from 10 back to 20 and stays red until
    // </color>. Neighbouring text of equal style must come out as one run, which is why "abc<b>"
    // is a single entry.
    const std::vector<ParseCase> cases = {
        {"sprite then text", "<sprite=0> 1.5k", {S(0), T(" 1.5k")}},
        {"nested size and colour",
         "a<size=50%>b<color=#FF0000>c<size=10>d</size>e</color>f</size>g",
         {T("a"), T("b", 20.0f), T("c", 20.0f, Red), T("d", 10.0f, Red), T("e", 20.0f, Red), T("f", 20.0f), T("g")}},
        {"percent is of the base size, not the enclosing one", "<size=10><size=50%>x", {T("x", 20.0f)}},
        {"sprite takes the style in effect", "<size=12.5><color=#ff0000><sprite=7>", {S(7, 12.5f, Red)}},
        {"eight hex digits set the alpha", "<color=#00Ff0080>x", {T("x", BaseSize, Color::FromRGBA32(0, 255, 0, 128))}},
        {"tag names ignore case", "<SIZE=20>a</Size><Color=#FF0000>b</COLOR>", {T("a", 20.0f), T("b", BaseSize, Red)}},
        {"same style merges across tags", "a<size=100%>b</size><color=#ff0000></color>c<b>", {T("abc<b>")}},
        {"unmatched closing tags are text", "a</color>b</size>", {T("a</color>b</size>")}},
        {"closing one tag too many", "<size=20>a</size></size>", {T("a", 20.0f), T("</size>")}},
        {"malformed tag amid valid ones", "x<sprite=>y<sprite=2>", {T("x<sprite=>y"), S(2)}},
        {"a second '<' restarts the tag", "<<sprite=3>", {T("<"), S(3)}},
        {"newlines stay in text", "one\ntwo<sprite=1>\n", {T("one\ntwo"), S(1), T("\n")}},
        {"UTF-8 untouched", "Größe ✓ <sprite=1>日本", {T("Größe ✓ "), S(1), T("日本")}},
        {"empty input", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Engine::ParseRichText(c.Input, BaseSize, Base), c.Expected);

        // Sprite runs carry no text, so joining the Text of the expected runs gives what
        // StripRichText must return, rejected tags included.
        std::string visible;
        for (const RichTextRun& run : c.Expected) visible += run.Text;
        EXPECT_EQ(Engine::StripRichText(c.Input), visible);
    }
}

TEST(RichText, MalformedOrUnknownTagsShowAsWritten) {
    const char* inputs[] = {
        "<sprite=>",    "<sprite=-1>",
        "<sprite=1.5>", "<sprite=99999999999>",
        "<color=#12>",  "<color=#GG0000>",
        "<color=red>",  "<color=#FF0000FF00>",
        "<size=abc>",   "<size=>",
        "<size=%>",     "<size=1e3>",
        "<size=-4>",    "<size=inf>",
        "<size=1.>",    "<b",
        "<unknown>",    "<>",
        "<sprite=1",    "</sprite>",
        "< size=20>",   "a > b",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        // A rejected tag has to come back as one run in the base style, not split at the '<' or at
        // the point where parsing failed.
        EXPECT_EQ(Engine::ParseRichText(input, BaseSize, Base), std::vector<RichTextRun>{T(input)});
        EXPECT_EQ(Engine::StripRichText(input), input);
    }
}

TEST(RichText, RefillingAVectorLeavesNothingOfTheOldRuns) {
    // The old runs clash with the new ones on purpose: text sits where sprite 1 goes, a sprite
    // where "ab" goes, and a fourth run lies beyond the three that the label yields.
    std::vector<RichTextRun> runs = {T("old text that was longer", 99.0f), S(5), T("stale"), S(8)};
    const std::string label = "<sprite=1>ab<color=#FF0000>c";
    Engine::ParseRichText(label, BaseSize, Base, runs);
    EXPECT_EQ(runs, Engine::ParseRichText(label, BaseSize, Base));
}

}  // namespace
