/*
 * Rewrites the sprite's whole colour with a new alpha, passed on unclamped; sprite must not be
 * null.
 */
#include "ostrel/Extensions/SpriteExtensions.h"

#include "engine/Render/SpriteRenderer.h"

namespace Ostrel::Extensions {

Engine::SpriteRenderer* SpriteExtensions::SetAlpha(Engine::SpriteRenderer* sprite, float alpha) {
    sprite->SetColor(sprite->GetColor().WithAlpha(alpha));
    return sprite;
}

}  // namespace Ostrel::Extensions
