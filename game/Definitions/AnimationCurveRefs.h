#pragma once

#include "engine/Anim/AnimationCurve.h"

namespace Ostrel::Games::Merge {

// The easing curves, evaluated at a tween's progress from 0 to 1.
struct AnimationCurveRefs {
    Engine::AnimationCurve boxFalling;          // ends at 1
    Engine::AnimationCurve boxDespawning;       // ends at 0 (a pop)
    Engine::AnimationCurve pieceProduceCoins;   // ends at 0
    Engine::AnimationCurve pieceIncreaseLevel;  // ends at 0
    Engine::AnimationCurve buttonClicked;       // ends at 0

    const Engine::AnimationCurve& BoxFalling() const { return boxFalling; }
    const Engine::AnimationCurve& BoxDespawning() const { return boxDespawning; }
    const Engine::AnimationCurve& PieceProduceCoins() const { return pieceProduceCoins; }
    const Engine::AnimationCurve& PieceIncreaseLevel() const { return pieceIncreaseLevel; }
    const Engine::AnimationCurve& ButtonClicked() const { return buttonClicked; }
};

}  // namespace Ostrel::Games::Merge
