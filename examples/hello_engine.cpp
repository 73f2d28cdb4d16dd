// The engine's "hello world": a world, a sprite in it that a component of our own moves, and one step.
// Built as the example `hello_engine` (it needs no window, no game and no SDL), and run by the test
// HelloEngineExample, which expects its last line.
#include <cstdio>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/Render/SpriteRenderer.h"

namespace {

// Moves its object right at a unit a second, in the world's Update.
class Drift : public Engine::Component {
public:
    void Update() override {
        Engine::Transform* t = GetTransform();
        Engine::Vector3 p = t->Position();
        p.x += Engine::Time::DeltaTime();
        t->SetPosition(p);
    }
};

}  // namespace

int main() {
    Engine::World world;
    Engine::GameObject* piece = world.CreateGameObject("Piece");
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->Name = "piece";
    sprite->Source = "Sprites/piece.svg";  // what a backend would rasterise; nothing here draws
    piece->AddComponent<Engine::SpriteRenderer>()->SetSprite(sprite);
    piece->AddComponent<Drift>();

    // One frame of half a second: the component starts, then updates once.
    world.Step(0.5f);
    std::printf("the sprite moved to x = %.2f\n", piece->GetTransform()->Position().x);
    return 0;
}
