#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIInfoPopup;
}

namespace Content {

// The game's message box.
Ostrel::Games::Merge::UIInfoPopup* BuildUIInfoPopup(Engine::Transform* parent);

}  // namespace Content
