/*
 * Serves picture requests by passing each path to Content::SpriteData.
 */
#include "app/ContentAssets.h"

#include "content/SpriteData.h"

namespace App {

Engine::AssetSource ContentAssets() {
    return [](const std::string& path) { return Content::SpriteData(path); };
}

}  // namespace App
