/*
 * Fills the table of object templates, each a name paired with a function that builds a new object
 * under a given parent and returns its game component. Nothing is created while the table is made;
 * the objects appear when a function is called. Each function adds the renderers first and then
 * stores them in the component's fields. Sprites that are the same for every copy are set here,
 * and the tile's floor, the box and the piece are left without one.
 */
#include "content/Templates.h"

#include "engine/Core/GameObject.h"
#include "engine/Render/BoxCollider2D.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "game/Box.h"
#include "game/Piece.h"
#include "game/Tile.h"
#include "game/TweenedText.h"

namespace Content {

namespace Merge = Ostrel::Games::Merge;

namespace {
// Floating texts draw above everything on the board.
constexpr int floatingTextOrder = 2000;

// Shared by the plain and the coin text. The label and the component sit on the same object,
// joined through textMesh.
Merge::TweenedText* MakeText(Engine::Transform* parent, Engine::SpriteRef coin) {
    Engine::GameObject* go = Engine::GameObject::Create("TweenedText", parent);
    auto* label = go->AddComponent<Engine::TextLabel>();
    label->SetFontSize(0.3f);
    label->SetSortingOrder(floatingTextOrder);
    // Slot 0 is filled only when a coin is given, so the plain template passes null. The parameter
    // is this call's own copy, so moving from it leaves the template's sprite intact for the next
    // text.
    if (coin) label->SetSpriteAsset(0, std::move(coin));
    auto* text = go->AddComponent<Merge::TweenedText>();
    text->textMesh = label;
    return text;
}
}  // namespace

Merge::TemplateRefs MakeTemplates(const Merge::SpriteRefs& sprites) {
    Merge::TemplateRefs t;
    // Copied out so that the function holds its own reference: it may run after the caller's
    // sprites object is gone, when a captured reference would dangle.
    Engine::SpriteRef highlight = sprites.highlight;
    t.tile = {"Tile", [highlight](Engine::Transform* parent) {
                  Engine::GameObject* go = Engine::GameObject::Create("Tile", parent);
                  auto* floor = go->AddComponent<Engine::SpriteRenderer>();
                  // The collider covers one whole board unit, whatever size the floor's picture
                  // turns out to be.
                  go->AddComponent<Engine::BoxCollider2D>()->SetSize({1.0f, 1.0f});
                  // The glow is a child with its own renderer, so it can be ordered and switched
                  // apart from the floor.
                  Engine::GameObject* glow = Engine::GameObject::Create("highlight", go->GetTransform());
                  auto* glowRenderer = glow->AddComponent<Engine::SpriteRenderer>();
                  glowRenderer->SetSprite(highlight);
                  // Over every floor, under every piece (pieces start at 100 x row + level >= 1).
                  glowRenderer->SetSortingOrder(16);
                  auto* tile = go->AddComponent<Merge::Tile>();
                  tile->spriteRenderer = floor;
                  tile->highlightSpriteRenderer = glowRenderer;
                  return tile;
              }};
    t.box = {"Box", [](Engine::Transform* parent) {
                 Engine::GameObject* go = Engine::GameObject::Create("Box", parent);
                 auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
                 auto* box = go->AddComponent<Merge::Box>();
                 box->spriteRenderer = renderer;
                 return box;
             }};
    Engine::SpriteRef badge = sprites.pieceBadge;
    t.piece = {"Piece", [badge](Engine::Transform* parent) {
                   Engine::GameObject* go = Engine::GameObject::Create("Piece", parent);
                   auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
                   auto* piece = go->AddComponent<Merge::Piece>();
                   piece->spriteRenderer = renderer;
                   // Bottom right, where no picture keeps its detail.
                   Engine::GameObject* number = Engine::GameObject::Create("levelBadge", go->GetTransform());
                   number->GetTransform()->SetLocalPosition({0.3f, -0.3f, 0.0f});
                   piece->levelBadgeRenderer = number->AddComponent<Engine::SpriteRenderer>();
                   piece->levelBadgeRenderer->SetSprite(badge);
                   // The number shares its object with the badge picture, so the two move together
                   // and a single SetActive on levelBadge shows or hides both.
                   piece->levelText = number->AddComponent<Engine::TextLabel>();
                   piece->levelText->SetFontSize(0.22f);
                   piece->levelBadge = number;
                   // A new piece starts with its badge hidden; whoever wants the number shown must
                   // activate it.
                   number->SetActive(false);
                   return piece;
               }};
    t.tweenedText = {"TweenedText", [](Engine::Transform* parent) { return MakeText(parent, nullptr); }};
    Engine::SpriteRef coin = sprites.coin;
    t.tweenedTextCoin = {"TweenedTextCoin", [coin](Engine::Transform* parent) { return MakeText(parent, coin); }};
    return t;
}

}  // namespace Content
