/*
 * Reads the colour, changes its alpha and writes it back; image must not be null.
 */
#include "ostrel/Extensions/ImageExtensions.h"

#include "engine/UI/Image.h"

namespace Ostrel::Extensions {

Engine::Image* ImageExtensions::SetAlpha(Engine::Image* image, float alpha) {
    image->SetColor(image->GetColor().WithAlpha(alpha));
    return image;
}

}  // namespace Ostrel::Extensions
