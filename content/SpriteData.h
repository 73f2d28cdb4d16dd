#pragma once

#include <optional>
#include <string_view>

namespace Content {

// The pictures of content/Sprites, built into the program, by their path in the content folder
// ("Sprites/coin.svg", as Sprite::Source names them).
std::optional<std::string_view> SpriteData(std::string_view path);

}  // namespace Content
