/*
 * Splits a command line into words, converts words to checked values, and builds the answers and
 * errors the command groups share. A command calls Expect first, because Word does not check its
 * index; bad input then leaves as a CommandError.
 */
#include "app/Commands/ConsoleCommand.h"

#include <charconv>
#include <cmath>

#include "engine/Core/FloatChars.h"
#include "game/Game.h"

namespace App {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

// Words are copies, but text only views the line, which must outlive this object. For "  step 5"
// the words are step and 5, and restStart moves from 6 to 7, where the 5 begins. A blank line
// yields no words, so test Empty() before using Command() or Count().
ConsoleArgs::ConsoleArgs(std::string_view line) : text(line) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size()) break;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (words.empty()) restStart = i;
        words.emplace_back(text.substr(start, i - start));
    }
    while (restStart < text.size() && IsSpace(text[restStart])) ++restStart;
}

void ConsoleArgs::Expect(size_t least, size_t most, const char* usage) const {
    if (Count() < least || Count() > most) throw CommandError(std::string("usage: ") + usage);
}

int64_t ConsoleArgs::Integer(size_t i, const char* what, int64_t least, int64_t most) const {
    const std::string& w = Word(i);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // The end check refuses trailing characters such as "12x"; overflow arrives through ec.
    if (ec != std::errc() || end != w.data() + w.size() || value < least || value > most)
        throw CommandError(std::string(what) + ": " + Quote(w) + " is not a whole number from " +
                           std::to_string(least) + " to " + std::to_string(most));
    return value;
}

double ConsoleArgs::Number(size_t i, const char* what) const {
    const std::string& w = Word(i);
    double value = 0.0;
    const auto [end, ec] = Engine::FloatFromChars(w.data(), w.data() + w.size(), value);
    // The parser may accept inf or nan, which would slip through callers' range comparisons, so
    // they stop here.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
        throw CommandError(std::string(what) + ": " + Quote(w) + " is not a finite number");
    return value;
}

bool ConsoleArgs::Flag(size_t i, const char* what) const {
    const std::string& w = Word(i);
    if (w == "0") return false;
    if (w == "1") return true;
    throw CommandError(std::string(what) + ": " + Quote(w) + " is neither 0 nor 1");
}

Json Ok() {
    return Json{{"ok", true}};
}

Json Failure(std::string_view message) {
    return Json{{"ok", false}, {"error", std::string(message)}};
}

std::string Quote(std::string_view text) {
    constexpr size_t MaxEcho = 40;
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < MaxEcho; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Works on bytes: a two-byte UTF-8 letter becomes two question marks.
        out.push_back(c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c));
    }
    if (text.size() > MaxEcho) out += "...";
    return out + "'";
}

// Callers may use board without a null check of their own.
Ostrel::Games::Merge::Game& RunningGame() {
    Ostrel::Games::Merge::Game* game = Ostrel::Games::Merge::Game::Instance();
    if (!game || !game->Started() || !game->board) throw CommandError("the game is not running");
    return *game;
}

}  // namespace App
