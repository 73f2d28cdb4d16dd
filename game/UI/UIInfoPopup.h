#pragma once

#include <string>

#include "engine/UI/Text.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// The game's one message box: a header, a rich-text message and an OK button.
class UIInfoPopup : public MergePanel {
public:
    Engine::Text* headerText = nullptr;
    Engine::Text* infoText = nullptr;
    MergeButton* okButton = nullptr;

    void Show(const std::string& header, const std::string& info);
    void OnOkButtonClick();

    void Awake() override;
};

}  // namespace Ostrel::Games::Merge
