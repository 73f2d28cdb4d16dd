#pragma once

#include <string>
#include <vector>

#include "engine/Render/Sprite.h"

namespace Ostrel::Games::Merge {

// The game's pictures.
struct SpriteRefs {
    struct Piece {
        Engine::SpriteRef Sprite;
        std::string Name;
        float OffsetY = 0.0f;  // the picture's vertical offset within its tile, world units
    };
    struct Box {
        Engine::SpriteRef Sprite;
        float OffsetY = 0.0f;  // the resting box's vertical offset within its tile
    };

    std::vector<Piece> pieces;  // indexed by level; at least 40 entries
    Box boxNormal;
    Box boxShop;
    Box boxSurprise;
    Engine::SpriteRef tileA;  // (row + column) even
    Engine::SpriteRef tileB;  // odd
    Engine::SpriteRef shopUnknownPiece;
    std::vector<Engine::SpriteRef> medals;  // medal k after k claimed rewards
    Engine::SpriteRef highlight;
    Engine::SpriteRef highlightMarked;  // with level numbers on: told by its shape, not its colour
    Engine::SpriteRef pieceBadge;       // under a piece's level number
    Engine::SpriteRef hand;
    Engine::SpriteRef coin;
    Engine::SpriteRef crossPromo;  // the built-in promotion record's picture

    const std::vector<Piece>& Pieces() const { return pieces; }
    const Box& BoxNormal() const { return boxNormal; }
    const Box& BoxShop() const { return boxShop; }
    const Box& BoxSurprise() const { return boxSurprise; }
    const Engine::SpriteRef& TileA() const { return tileA; }
    const Engine::SpriteRef& TileB() const { return tileB; }
    const Engine::SpriteRef& ShopUnknownPiece() const { return shopUnknownPiece; }
    const std::vector<Engine::SpriteRef>& Medals() const { return medals; }
};

}  // namespace Ostrel::Games::Merge
