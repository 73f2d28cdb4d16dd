/*
 * Keeps a frame clear of the banner's band by moving its top or bottom offset, on waking and again
 * in every LateUpdate. Measure turns the banner's pixels into canvas units and picks the side,
 * then Refresh applies that to the frame, the band object and the optional shrinking.
 * BottomBandPixels goes through the same Measure, so for an equal least band its pixels agree with
 * the frame's offset.
 */
#include "game/UI/BannerClearance.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/Canvas.h"
#include "thirdparties/Ads/Ads.h"

namespace Ostrel::Games::Merge {

namespace {

void SetIfChanged(Engine::RectTransform* rect, Engine::Vector2 offsetMin, Engine::Vector2 offsetMax) {
    if (rect->OffsetMin() != offsetMin) rect->SetOffsetMin(offsetMin);
    if (rect->OffsetMax() != offsetMax) rect->SetOffsetMax(offsetMax);
}

}  // namespace

// At a scale of 2 and a least band of 170, a banner of 400 pixels gives 200 units and one of 100
// pixels gives 170. The side without the banner gets 0.
BannerClearance::Band BannerClearance::Measure(float leastBand, float scale) {
    const auto band = ThirdParties::Ads::Ads::GetBannerBand();
    // The banner hangs from the safe area's top edge or stands on its lower edge: this frame's parent's edges.
    const float height = std::max(leastBand, band.HeightInPixels / scale);
    return {band.AtTop, height, band.AtTop ? height : 0.0f, band.AtTop ? 0.0f : height};
}

float BannerClearance::BottomBandPixels(float leastBand) {
    const Engine::Canvas* canvas = Engine::Canvas::Main();
    if (!canvas) return 0.0f;
    const float scale = canvas->ScaleFactor();
    return Measure(leastBand, scale).Bottom * scale;
}

void BannerClearance::Awake() {
    Refresh();
}

void BannerClearance::LateUpdate() {
    Refresh();
}

void BannerClearance::Refresh() {
    Engine::RectTransform* rect = GetGameObject()->GetRectTransform();
    const Engine::Canvas* canvas = GetGameObject()->GetComponentInParent<Engine::Canvas>();
    if (!rect || !canvas) return;
    const float scale = canvas->ScaleFactor();
    const Band band = Measure(minimumBand, scale);
    const float height = band.Height;
    const float top = band.Top;
    const float bottom = band.Bottom;
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    SetIfChanged(rect, {0.0f, bottom}, {0.0f, -top});

    if (bandObject) {
        const float edge = band.AtTop ? 1.0f : 0.0f;
        bandObject->SetAnchors({0.0f, edge}, {1.0f, edge});
        bandObject->SetPivot({0.5f, edge});
        // The strip reaches outward from its parent's edge by the band's height, so it fills the
        // band when that parent is this frame.
        const Engine::Vector2 offsetMin = band.AtTop ? Engine::Vector2{0.0f, 0.0f} : Engine::Vector2{0.0f, -height};
        const Engine::Vector2 offsetMax = band.AtTop ? Engine::Vector2{0.0f, height} : Engine::Vector2{0.0f, 0.0f};
        SetIfChanged(bandObject, offsetMin, offsetMax);
    }

    if (fitSize.x > 0.0f && fitSize.y > 0.0f) {
        const Engine::Vector2 size = rect->ResolvedSize();
        // A frame of 600 by 900 with a margin of 20 and content of 700 by 800 gives 560/700 = 0.8
        // and 860/800 = 1.075, so the scale is 0.8.
        const float fit =
            std::min({1.0f, (size.x - 2.0f * fitMargin) / fitSize.x, (size.y - 2.0f * fitMargin) / fitSize.y});
        // The floor keeps the scale above zero when the margins take up the whole frame.
        const float s = std::max(fit, 0.1f);
        if (GetTransform()->LocalScale().x != s) GetTransform()->SetLocalScale({s, s, 1.0f});
    }
}

}  // namespace Ostrel::Games::Merge
