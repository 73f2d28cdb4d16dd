#pragma once

namespace Engine {
class Transform;
}
namespace Ostrel::Games::Merge {
class UITextBanner;
}

namespace Content {

// The tutorial's text banner.
Ostrel::Games::Merge::UITextBanner* BuildUITextBanner(Engine::Transform* parent);

}  // namespace Content
