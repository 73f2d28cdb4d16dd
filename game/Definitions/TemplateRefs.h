#pragma once

#include "engine/Core/Template.h"

namespace Ostrel::Games::Merge {

class Tile;
class Box;
class Piece;
class TweenedText;

// The object templates that the board and the pools instantiate. The types are written qualified
// because the accessors reuse their names.
struct TemplateRefs {
    Engine::TemplateRef<Merge::Tile> tile;
    Engine::TemplateRef<Merge::Box> box;
    Engine::TemplateRef<Merge::Piece> piece;
    Engine::TemplateRef<Merge::TweenedText> tweenedText;
    Engine::TemplateRef<Merge::TweenedText> tweenedTextCoin;  // its label's sprite 0 is the coin icon

    const Engine::TemplateRef<Merge::Tile>& Tile() const { return tile; }
    const Engine::TemplateRef<Merge::Box>& Box() const { return box; }
    const Engine::TemplateRef<Merge::Piece>& Piece() const { return piece; }
    const Engine::TemplateRef<Merge::TweenedText>& TweenedText() const { return tweenedText; }
    const Engine::TemplateRef<Merge::TweenedText>& TweenedTextCoin() const { return tweenedTextCoin; }
};

}  // namespace Ostrel::Games::Merge
