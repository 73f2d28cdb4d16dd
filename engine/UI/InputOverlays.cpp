/*
 * Keeps distinct function pointers in a fixed table, filled from the front, and reports whether
 * one of them answers true.
 */
#include "engine/UI/InputOverlays.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

namespace Engine {

namespace {
// A handful of SDKs at most.
std::array<InputOverlays::Question, 8> questions{};
size_t count = 0;
}  // namespace

void InputOverlays::Add(Question question) {
    // Null is refused here, so TakeInput can call each stored pointer unchecked.
    if (!question || std::find(questions.begin(), questions.begin() + count, question) != questions.begin() + count)
        return;
    assert(count < questions.size());
    if (count < questions.size()) questions[count++] = question;
}

bool InputOverlays::TakeInput() {
    return std::any_of(questions.begin(), questions.begin() + count, [](Question q) { return q(); });
}

}  // namespace Engine
