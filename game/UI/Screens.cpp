/*
 * Keeps one constant table of the screens that lie over the board and answers questions about it
 * from the live scene. Nothing is cached: roots and buttons are looked up by name on each call, so
 * an answer holds only for the moment it is asked. BackLevels counts the close buttons in view,
 * while TopmostPopup compares sibling positions, and both pass over rows that do not take the back
 * key.
 */
#include "game/UI/Screens.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

namespace Ostrel::Games::Merge {

namespace {

// Array slots a row leaves out are null, so readers of close and press must check each entry.
constexpr ScreenEntry screens[] = {
    {"UIOfflineEarnings", {"closeButton"}, true, {"adButton", "closeButton"}, 1},
    {"UINewPiece", {"okButton"}, true, {"okButton"}, 2},
    {"UIShop", {"closeButton"}, true, {"closeButton"}, 7},
    {"UIInfoPopup", {"okButton"}, true, {"okButton"}, 3},
    {"UIRateUsPopup", {"closeButton"}, true, {"closeButton", "okButton"}, 4},
    {"UITextBanner", {}, false, {}, 0},
    {"UISurpriseBox", {"closeButton"}, true, {"adButton", "closeButton"}, 5},
    {"UIDebug", {}, false, {}, 0},
    {"UIAchievements", {"closeButton"}, true, {"closeButton"}, 8},
    {"UISettings", {"closeCreditsButton", "closeAccessibilityButton", "closeButton"}, true, {}, 9},
    {"UILoadingAd", {}, true, {}, 10},
    {"UIDoubleProduction", {"closeButton"}, true, {"adButton", "closeButton"}, 6},
    {"UIMoveGame", {"cancelButton", "closeButton"}, true, {}, 0},
};

}  // namespace

Engine::GameObject* ScreenEntry::Shown() const {
    return Engine::GameObject::Find(name);
}

std::span<const ScreenEntry> Screens() {
    return screens;
}

int BackLevels() {
    int levels = 0;
    for (const ScreenEntry& screen : screens) {
        if (!screen.takesBack) continue;
        const Engine::GameObject* root = screen.Shown();
        if (!root) continue;
        for (const char* close : screen.close) {
            if (!close) continue;
            const Engine::Transform* button = root->GetTransform()->FindDeep(close);
            // Being under a shown root is not enough: a button inside a hidden group of that
            // screen adds no level.
            if (button && button->GetGameObject()->ActiveInHierarchy()) ++levels;
        }
    }
    return levels;
}

const ScreenEntry* TopmostPopup(Engine::GameObject** rootOut) {
    // The screens are siblings on the canvas, drawn in that order: the last one shown is on top.
    const ScreenEntry* topmost = nullptr;
    Engine::GameObject* topmostRoot = nullptr;
    for (const ScreenEntry& screen : screens) {
        if (!screen.takesBack) continue;
        Engine::GameObject* root = screen.Shown();
        // Sibling positions can be compared only because the roots share one parent; a root placed
        // elsewhere would make this order meaningless.
        if (root &&
            (!topmostRoot || root->GetTransform()->SiblingIndex() > topmostRoot->GetTransform()->SiblingIndex())) {
            topmost = &screen;
            topmostRoot = root;
        }
    }
    // Written even when nothing was found, so the caller's pointer becomes null instead of keeping
    // an old value.
    if (rootOut) *rootOut = topmostRoot;
    return topmost;
}

}  // namespace Ostrel::Games::Merge
