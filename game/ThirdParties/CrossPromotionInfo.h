#pragma once

#include <string>

#include "engine/Render/Sprite.h"

namespace Ostrel::Games::Merge {

// The game another of ours that the cross-promotion widget advertises.
class CrossPromotionInfo {
public:
    std::string gameName;
    std::string imageURL;
    std::string gameID;
    // The downloaded picture; none until a download has finished well.
    Engine::SpriteRef imageTexture;

    CrossPromotionInfo(std::string gameName, std::string imageURL, std::string gameID);

    // The promoted game's store page.
    std::string URL() const;

    // Overwrites the fields named in a remote JSON object (gameName, imageURL, gameID); a missing member leaves
    // its field alone. The text comes from outside, so it is taken whole or not at all: anything but an object of
    // fitting strings changes nothing and says why in error. A name given must show something once its formatting
    // characters are gone (they are), and hold no tag or control character; a picture address given must be http
    // or https.
    bool Overwrite(const std::string& jsonText, std::string& error);

    // What a store package id may look like: letters, digits, '_' and '.' (so it cannot reshape the store link).
    static bool IsPackageId(const std::string& id);

    static constexpr size_t MaxNameBytes = 120;
    static constexpr size_t MaxURLBytes = 2048;
    static constexpr size_t MaxIdBytes = 150;
};

}  // namespace Ostrel::Games::Merge
