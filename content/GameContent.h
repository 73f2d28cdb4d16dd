#pragma once

#include "game/Definitions/AchievementDefs.h"
#include "game/Definitions/AnimationCurveRefs.h"
#include "game/Definitions/EconomyDefs.h"
#include "game/Definitions/SoundRefs.h"
#include "game/Definitions/SpriteRefs.h"
#include "game/Definitions/StringDefs.h"
#include "game/Definitions/TemplateRefs.h"
#include "game/Definitions/ThirdpartiesConfig.h"

namespace Content {

// The editor's assets of the game, read once from the built-in data files and kept for the process.
struct GameContent {
    Ostrel::Games::Merge::TemplateRefs templates;
    Ostrel::Games::Merge::SpriteRefs sprites;
    Ostrel::Games::Merge::SoundRefs sounds;
    Ostrel::Games::Merge::AnimationCurveRefs curves;
    Ostrel::Games::Merge::StringDefs strings;
    Ostrel::Games::Merge::ThirdpartiesConfig thirdparties;
    Ostrel::Games::Merge::AchievementDefs achievements;
    Ostrel::Games::Merge::EconomyDefs economy;

    static const GameContent& Get();
    // The same assets, for the balance lab to put a designer's tuning of the economy in force before the
    // game starts. The shipped game never changes them.
    static GameContent& ForTuning();
};

// A picture of the content folder ("Sprites/<name>.svg") with its size in pixels.
Engine::SpriteRef MakeSprite(const std::string& name, float width, float height, float pixelsPerUnit = 100.0f);

}  // namespace Content
