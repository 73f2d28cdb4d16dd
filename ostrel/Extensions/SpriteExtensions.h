#pragma once

namespace Engine {
class SpriteRenderer;
}

namespace Ostrel::Extensions {

class SpriteExtensions {
public:
    // Sets the colour's alpha and keeps its red, green and blue as they are now; returns the sprite.
    static Engine::SpriteRenderer* SetAlpha(Engine::SpriteRenderer* sprite, float alpha);
};

}  // namespace Ostrel::Extensions
