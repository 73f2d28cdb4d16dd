#pragma once

namespace Engine {
class Image;
}

namespace Ostrel::Extensions {

class ImageExtensions {
public:
    // Sets the colour's alpha and keeps its red, green and blue as they are now; returns the image.
    static Engine::Image* SetAlpha(Engine::Image* image, float alpha);
};

}  // namespace Ostrel::Extensions
