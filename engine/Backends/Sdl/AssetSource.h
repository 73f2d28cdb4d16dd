#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Where a backend finds the bytes of a picture named by its Sprite::Source ("Sprites/coin.svg"). The engine
// knows no content; the executable wires this to the data built into the program. The bytes must outlive the
// backend (built-in data lives for the whole process).
using AssetSource = std::function<std::optional<std::string_view>(const std::string& path)>;

// The font files the backend draws text with, found when the project was configured.
struct FontFiles {
    std::string Regular;
    std::string Bold;

    static FontFiles Default();
};

}  // namespace Engine
