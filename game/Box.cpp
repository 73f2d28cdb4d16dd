/*
 * Sets up a box for its tile, lets it drop in or stand at once, and hands it back to the box pool
 * after a short pop. The flag canBeOpened stays false while the box falls and once it starts to go
 * away.
 */
#include "game/Box.h"

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::OstrelTween;

namespace {
const SpriteRefs::Box* RecordOf(Box::Types type) {
    const SpriteRefs& sprites = Game::Sprites();
    switch (type) {
        case Box::Types::NORMAL:
            return &sprites.BoxNormal();
        case Box::Types::SHOP:
            return &sprites.BoxShop();
        case Box::Types::SURPRISE:
            return &sprites.BoxSurprise();
    }
    // A value outside the three kinds has no record; Init and GetOffsetY then fall back to no
    // sprite and an offset of 0.
    return nullptr;
}
}  // namespace

void Box::Init(int sortingOrder, bool animate, Types boxType, int16_t level) {
    type = boxType;
    pieceLevel = level;
    const SpriteRefs::Box* record = RecordOf(type);
    const float offset = record ? record->OffsetY : 0.0f;
    if (spriteRenderer) spriteRenderer->SetSprite(record ? record->Sprite : nullptr);
    SetSortingOrder(sortingOrder);
    canBeOpened = false;
    if (animate) {
        GetTransform()->SetLocalPosition(startFallingPosition);
        // The falling curve ends at 1, so the drop from y 5 rests at the same offset that the
        // branch without animation sets.
        OstrelTween::TweenLocalPosY(GetGameObject(), offset, 1.0f)
            ->SetEasing(Game::AnimationCurves().BoxFalling())
            ->OnComplete([this] { canBeOpened = true; });
        Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().FallBox());
    } else {
        GetTransform()->SetLocalPosition({0.0f, offset, 0.0f});
        canBeOpened = true;
    }
}

float Box::GetOffsetY() const {
    const SpriteRefs::Box* record = RecordOf(type);
    return record ? record->OffsetY : 0.0f;
}

void Box::AnimateDespawn() {
    canBeOpened = false;
    // The curve ends at 0, so the scale swells towards 1.4 and is back where it began when the box
    // is pooled. With calm motion the target is 1.0, but the 0.2 seconds still pass before
    // Despawn.
    OstrelTween::TweenScale(GetGameObject(), Game::Moving(1.4f, 1.0f), 0.2f)
        ->SetEasing(Game::AnimationCurves().BoxDespawning())
        ->OnComplete([this] { Game::PoolBoxes().Despawn(this); });
}

void Box::SetSortingOrder(int order) {
    if (spriteRenderer) spriteRenderer->SetSortingOrder(order);
}

}  // namespace Ostrel::Games::Merge
