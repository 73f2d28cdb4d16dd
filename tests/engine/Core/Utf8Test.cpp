/*
 * Runs Utf8::Displayable over a table of byte strings and compares each result with the exact
 * bytes expected. Inputs are spelled as hex escapes, and a literal is split where the next letter
 * would otherwise be read as another hex digit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Utf8.h"

namespace {

// A name from a remote configuration is shown on a label: what would steer or hide its text goes, what reads
// stays, and broken UTF-8 shows as replacement characters instead of reaching the font engine.
TEST(Utf8Displayable, TextFromOutsideLosesControlAndFormattingCharactersOnly) {
    // Removed characters leave no space behind, so a tab or line break joins its neighbours. Of an
    // escape sequence only the ESC byte goes and "[31m" stays as text. Broken input gives one
    // replacement character (EF BF BD) per byte in these rows: three for the surrogate, two for
    // the sequence cut short.
    const struct {
        const char* name;
        // A std::string because the last row has a zero byte inside. It is built with its length,
        // 3, as a plain C string would end after "a".
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "Star Bakery", "Star Bakery"},
        {"other scripts and marks", "Caf\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D e\xCC\x81",
         "Caf\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D e\xCC\x81"},
        {"emoji with a variation selector", "\xF0\x9F\x8D\xB0 \xE2\x9D\xA4\xEF\xB8\x8F",
         "\xF0\x9F\x8D\xB0 \xE2\x9D\xA4\xEF\xB8\x8F"},
        {"C0 and DEL", "a\tb\nc\rd\x1B[31me\x7F", "abcd[31me"},
        {"C1: NEL and CSI",
         "a\xC2\x85"
         "b\xC2\x9B"
         "c\xC2\xA0",
         "abc\xC2\xA0"},
        {"right-to-left override", "Star\xE2\x80\xAEgnp.exe", "Stargnp.exe"},
        {"embeddings and pop",
         "\xE2\x80\xAA"
         "a\xE2\x80\xAB"
         "b\xE2\x80\xAC",
         "ab"},
        {"isolates",
         "\xE2\x81\xA6"
         "a\xE2\x81\xA7"
         "b\xE2\x81\xA8"
         "c\xE2\x81\xA9",
         "abc"},
        {"direction marks",
         "\xE2\x80\x8E"
         "a\xE2\x80\x8F"
         "b\xD8\x9C",
         "ab"},
        {"zero-width space, non-joiner, word joiner",
         "S\xE2\x80\x8Bt\xE2\x80\x8C"
         "a\xE2\x81\xA0r",
         "Star"},
        {"zero-width joiner, even in an emoji sequence", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
         "\xF0\x9F\x91\xA8\xF0\x9F\x91\xA9"},
        {"byte order mark and soft hyphen",
         "\xEF\xBB\xBFStar\xC2\xAD"
         "Bakery",
         "StarBakery"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "abc"},
        {"tags", "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xBF", "\xF0\x9F\x8F\xB4"},
        {"interlinear annotation",
         "a\xEF\xBF\xB9"
         "b\xEF\xBF\xBB",
         "ab"},
        {"nothing but formatting", "\xE2\x80\x8B\xE2\x80\x8F\xEF\xBB\xBF", ""},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"an overlong form",
         "a\xC0\xAF"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"a surrogate",
         "a\xED\xA0\x80"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut short at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a NUL", std::string("a\0b", 3), "ab"},
    };
    // A failed row is reported by name and the loop goes on to the rest.
    for (const auto& c : cases) EXPECT_EQ(Engine::Utf8::Displayable(c.text), c.shown) << c.name;
}

}  // namespace
