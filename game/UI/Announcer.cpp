#include "game/UI/Announcer.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/Core/ProcessState.h"
#include "engine/UI/RichText.h"
#include "engine/UI/Text.h"
#include "game/Game.h"
#include "game/UI/Screens.h"
#include "game/UI/UIBoard.h"
#include "ostrel/UI/OstrelButton.h"

namespace Ostrel::Games::Merge {

namespace {
struct Said {
    std::string pending;
    std::string last;
};
Said& State() {
    static Said said;
    return said;
}

std::string PieceName(int level) {
    const auto& pieces = Game::Sprites().Pieces();
    if (level < 0 || static_cast<size_t>(level) >= pieces.size()) return "piece";
    return pieces[static_cast<size_t>(level)].Name;
}

std::string WithArticle(const std::string& noun) {
    const char first = noun.empty() ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(noun[0])));
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    return (vowel ? "an " : "a ") + noun;
}

// The popup's words in the order of the scene, without the buttons' captions and rich-text tags, at most
// three of them: the title and its text.
void Words(const Engine::GameObject* go, std::string& into, int& left) {
    if (left <= 0 || !go->ActiveInHierarchy() || go->GetComponent<Ostrel::UI::OstrelButton>()) return;
    if (const auto* text = go->GetComponent<Engine::Text>(); text && text->IsActiveAndEnabled()) {
        std::string plain = Engine::StripRichText(text->GetText());
        std::replace(plain.begin(), plain.end(), '\n', ' ');
        if (!plain.empty()) {
            if (!into.empty()) into += into.back() == '.' || into.back() == '!' || into.back() == '?' ? " " : ". ";
            into += plain;
            --left;
        }
    }
    for (const Engine::Transform* child : go->GetTransform()->Children()) Words(child->GetGameObject(), into, left);
}

const Engine::ProcessState::Entry announcerReset{"announcements", Engine::ProcessState::Scope::Session,
                                                 Engine::ProcessState::GameRank, &Announcer::Reset};
}  // namespace

void Announcer::Say(std::string sentence) {
    Said& said = State();
    // Nobody may be reading (the desktop has no screen reader here): what is unread stays short.
    if (said.pending.size() > 4000) said.pending.clear();
    if (!said.pending.empty()) said.pending += '\n';
    said.pending += sentence;
    said.last = std::move(sentence);
}

void Announcer::Merged(int newLevel) {
    Say("two " + PieceName(newLevel - 1) + " merged into " + WithArticle(PieceName(newLevel)) + ", level " +
        std::to_string(newLevel));
}

void Announcer::CoinsCollected(float coins) {
    Say(UIBoard::FormatMoney(coins) + " coins collected");
}

std::string Announcer::Take() {
    std::string taken;
    taken.swap(State().pending);
    return taken;
}

const std::string& Announcer::Last() {
    return State().last;
}

void Announcer::Reset() {
    State() = Said{};
}

void Announcer::LateUpdate() {
    const auto screens = Screens();
    if (!found) {
        // The screens are the children of the HUD's parent, found by their names once.
        const Engine::Transform* parent = Game::UIBoard() ? Game::UIBoard()->GetTransform()->Parent() : nullptr;
        if (!parent) return;
        for (size_t i = 0; i < screens.size() && i < roots.size(); ++i)
            if (const Engine::Transform* root = parent->FindDeep(screens[i].name)) roots[i] = root->GetGameObject();
        found = true;
    }
    for (size_t i = 0; i < screens.size() && i < roots.size(); ++i) {
        const bool up = roots[i] && roots[i]->ActiveInHierarchy();
        // The tutorial's banner and the debug log lie over the game without being popups.
        if (up && !shown[i] && screens[i].takesBack) {
            std::string words;
            int left = 3;
            Words(roots[i], words, left);
            if (!words.empty()) Say(std::move(words));
        }
        shown[i] = up;
    }
}

}  // namespace Ostrel::Games::Merge
