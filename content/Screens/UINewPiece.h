#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UINewPiece;
}

namespace Content {

// The popup announcing a newly discovered piece.
Ostrel::Games::Merge::UINewPiece* BuildUINewPiece(Engine::Transform* parent);

}  // namespace Content
