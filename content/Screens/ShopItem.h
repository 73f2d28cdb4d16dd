#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class ShopItem;
}

namespace Content {

// A slot of the shop (its template).
Ostrel::Games::Merge::ShopItem* BuildShopItem(Engine::Transform* parent);

}  // namespace Content
