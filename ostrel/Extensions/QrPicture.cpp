/*
 * Encodes text as a QR code and paints its dark modules as square blocks into a white four-channel
 * texture.
 */
#include "ostrel/Extensions/QrPicture.h"

#include <optional>
#include <string>

#include <qrcodegen.hpp>

namespace Ostrel::Extensions {

std::shared_ptr<const Engine::Texture> QrPicture::Make(std::string_view text, int modulePixels) {
    // encodeText needs a terminated string, which a string_view does not promise; text after an
    // embedded null is not encoded.
    const std::string terminated(text);
    std::optional<qrcodegen::QrCode> code;
    try {
        code.emplace(qrcodegen::QrCode::encodeText(terminated.c_str(), qrcodegen::QrCode::Ecc::MEDIUM));
    } catch (const qrcodegen::data_too_long&) {
        return nullptr;
    }
    // The quiet zone counts on both sides: the smallest code, 21 modules, becomes 29, or 116
    // pixels at 4 per module.
    const int modules = code->getSize() + 2 * QuietModules;
    auto picture = std::make_shared<Engine::Texture>();
    picture->Width = picture->Height = modules * modulePixels;
    // Every byte starts at 255, white and opaque; dark modules later clear only the first three
    // channels, so alpha stays full.
    picture->Pixels.assign(static_cast<std::size_t>(picture->Width) * picture->Height * 4, 255);
    for (int y = 0; y < code->getSize(); ++y) {
        for (int x = 0; x < code->getSize(); ++x) {
            if (!code->getModule(x, y)) continue;
            for (int py = 0; py < modulePixels; ++py) {
                const int row = (y + QuietModules) * modulePixels + py;
                // Start of one pixel row of the module: at 4 pixels per module, module (0, 0)
                // begins at column 16, row 16.
                uint8_t* p = &picture->Pixels[(static_cast<std::size_t>(row) * picture->Width +
                                               static_cast<std::size_t>(x + QuietModules) * modulePixels) *
                                              4];
                for (int px = 0; px < modulePixels; ++px, p += 4) p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return picture;
}

}  // namespace Ostrel::Extensions
