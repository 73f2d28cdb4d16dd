#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIMoveGame;
}

namespace Content {

// "Move my game": the export (QR code, code, copy, file, link), the import's buttons, and its preview page.
Ostrel::Games::Merge::UIMoveGame* BuildUIMoveGame(Engine::Transform* parent);

}  // namespace Content
