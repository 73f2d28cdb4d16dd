#include "game/UI/UIDebug.h"

#include <algorithm>

#include "engine/Core/Log.h"

namespace Ostrel::Games::Merge {

void UIDebug::Log(const std::string& message) {
    Engine::Log::Info("MERGE: " + message);
    if (!content) return;
    std::string text = content->GetText() + "\n" + message;
    // Each line starts with its line break; the oldest go from the front.
    size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    size_t cut = 0;
    for (; breaks > MaxLines; --breaks) cut = text.find('\n', cut + 1);
    if (cut > 0) text.erase(0, cut);
    content->SetText(text);
}

}  // namespace Ostrel::Games::Merge
