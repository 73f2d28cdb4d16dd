#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UIDoubleProduction;
}

namespace Content {

// The popup that sells production boost time for rewarded ads.
Ostrel::Games::Merge::UIDoubleProduction* BuildUIDoubleProduction(Engine::Transform* parent);

}  // namespace Content
