#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UISettings;
}

namespace Content {

// The settings popup with its credits page, and room for the cross-promotion widget.
Ostrel::Games::Merge::UISettings* BuildUISettings(Engine::Transform* parent);

// What the credits page says: who made the game and the libraries it ships with, with their licences.
extern const char* const CreditsText;

}  // namespace Content
