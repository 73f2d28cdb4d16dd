#pragma once

#include <memory>
#include <string_view>

#include "engine/Render/Texture.h"

namespace Ostrel::Extensions {

// A QR code as a picture the game can draw: dark modules on white, with the four-module quiet zone readers need.
class QrPicture {
public:
    static constexpr int QuietModules = 4;

    // Error correction M, each module modulePixels wide; nothing when the text is too long for any QR code.
    static std::shared_ptr<const Engine::Texture> Make(std::string_view text, int modulePixels);
};

}  // namespace Ostrel::Extensions
