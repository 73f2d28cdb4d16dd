/*
 * Adds a sprite, a partial fill and an aspect switch to the colour and raycast switch of Graphic.
 * The setters only store their values and bump no revision, so a new sprite or fill leaves the
 * pointer's target list as it is.
 */
#pragma once

#include "engine/Render/Sprite.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// A UI picture (or a plain colour block without a sprite), optionally filled partially.
class Image : public Graphic {
public:
    // Graphic's constructor has already added GraphicKind, so searches by that kind find images
    // too.
    Image() { AddKind(ImageKind); }
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    SpriteRef GetSprite() const { return sprite; }
    void SetSprite(SpriteRef value) { sprite = std::move(value); }
    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float value) { fillAmount = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }

private:
    SpriteRef sprite;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    bool preserveAspect = false;
};

}  // namespace Engine
