#pragma once

#include <cstdint>

namespace Ostrel::Games::Merge {

// The steps of the first-run tutorial, in the order they happen. The saved state stores the integer value,
// so the numbers are part of the save format.
enum class TutorialState : int32_t {
    Intro = 0,
    DropBox1 = 1,
    DropBox2 = 2,
    Merge = 3,
    AcceptNewPiecePopup = 4,
    TapBox = 5,
    Done = 6,
};

}  // namespace Ostrel::Games::Merge
