#pragma once

#include <functional>
#include <string>

namespace Engine {

// The platform's clipboard for text: the desktop's through SDL, the page's in a browser (each backend installs
// its handlers). Without them (headless) the text stays in memory, so tests can read what was copied.
class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string Text();

    using Setter = std::function<void(const std::string&)>;
    using Getter = std::function<std::string()>;
    static void SetHandlers(Setter setter, Getter getter);
    static void Reset();
};

}  // namespace Engine
