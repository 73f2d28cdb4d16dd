#pragma once

#include <string>

#include "engine/Core/GameObject.h"

namespace Ostrel::UI {
class OstrelButton;
}

namespace Content {

// The plain screen of the developers' test scenes: a canvas whose root object is named after the scene's
// panel class, a title, and a column of buttons named after the panel's operations.
class TestSceneLayout {
public:
    TestSceneLayout(const char* panelName, const std::string& title);

    Engine::GameObject* Root() const { return root; }
    // The next button of the column.
    Ostrel::UI::OstrelButton* AddButton(const char* operation, const std::string& caption);
    // A paragraph of text below the title.
    void AddNote(const std::string& text, float height);

private:
    Engine::GameObject* root = nullptr;
    float nextY = -330.0f;
};

}  // namespace Content
