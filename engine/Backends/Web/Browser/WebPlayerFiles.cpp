/*
 * Connects the game's clipboard and player-file handlers to the browser, and gives the application
 * the page's address and launch fragment. Pasting blocks on a prompt and returns its text
 * directly, while opening a file is asynchronous: its callback waits in a map under a handle until
 * the page's chooser calls the exported function at the end. Text leaves JavaScript as malloc'ed
 * UTF-8 buffers, and each path has its own rule for who frees them.
 */
#include "engine/Backends/Web/Browser/WebPlayerFiles.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/Core/Application.h"
#include "engine/Platform/Clipboard.h"
#include "engine/Platform/PlayerFiles.h"

namespace Engine {

namespace {

// Callbacks of choosers still open, keyed by the handle the page hands back; an entry leaves the
// map just before its callback runs.
std::map<uint64_t, PlayerFiles::Chosen> choosing;
uint64_t nextChoice = 1;

// clang-format off
EM_JS(void, ostrel_js_copy_text, (const char* text), {
    var value = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(value).catch(function () {});
});
// clang-format on

// clang-format off
EM_JS(char*, ostrel_js_ask_text, (), {
    var text = window.prompt('Paste or type your save code');
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_download, (const char* name, const char* text), {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([UTF8ToString(text)], { type: 'text/plain' }));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_choose_file, (double handle, double maxBytes), {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.id = 'ostrel-file-chooser';
    input.style.display = 'none';
    var answer = function (text) {
        input.remove();
        // The extra byte is the terminator, so an empty file still gets a one-byte buffer and
        // arrives as an empty text, while null stays a null pointer and means no file.
        var size = text === null ? 0 : lengthBytesUTF8(text) + 1;
        var p = size ? _malloc(size) : 0;
        if (p) stringToUTF8(text, p, size);
        Module['_ostrel_web_file_chosen'](handle, p);
        // The buffer lives only for the call above, so the receiver has to copy the text before
        // returning.
        if (p) _free(p);
    };
    input.addEventListener('change', function () {
        var file = input.files && input.files[0];
        // The size is checked before the file is read, so an oversized one is never loaded into
        // memory.
        if (!file || file.size > maxBytes) { answer(null); return; }
        file.text().then(answer, function () { answer(null); });
    });
    input.addEventListener('cancel', function () { answer(null); });
    document.body.appendChild(input);
    input.click();
});
// clang-format on

// The page's address without its fragment, and the fragment taken off the address bar, so that a reload does
// not bring the same code in again.
// clang-format off
EM_JS(char*, ostrel_js_page_address, (), {
    var text = window.location.href.split('#')[0];
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

// clang-format off
EM_JS(char*, ostrel_js_take_fragment, (), {
    var hash = window.location.hash;
    if (!hash) return 0;
    window.history.replaceState(window.history.state, '', window.location.href.split('#')[0]);
    var text = hash.substring(1);
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

std::string Taken(char* text) {
    // Takes ownership of a buffer malloc'ed by the scripts above. A null pointer, as from a
    // cancelled prompt, becomes an empty string, and freeing null does nothing.
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

}  // namespace

void WebPlayerFiles::Install() {
    Clipboard::SetHandlers([](const std::string& text) { ostrel_js_copy_text(text.c_str()); },
                           [] { return Taken(ostrel_js_ask_text()); });
    PlayerFiles::SetHandlers(
        [](const std::string& name, const std::string& contents) -> std::optional<std::string> {
            ostrel_js_download(name.c_str(), contents.c_str());
            // The page is not told where the browser puts the file, so the answer is a phrase for
            // the player, not a path.
            return "your downloads (" + name + ")";
        },
        [](const std::string&, const std::string&, PlayerFiles::Chosen answer) {
            const uint64_t handle = nextChoice++;
            choosing.emplace(handle, std::move(answer));
            ostrel_js_choose_file(static_cast<double>(handle), static_cast<double>(PlayerFiles::MaxReadBytes));
        });
    Application::SetPageAddress(Taken(ostrel_js_page_address()));
    // Taking the fragment also clears it from the address bar, so a second Install would hand over
    // an empty one.
    Application::SetLaunchFragment(Taken(ostrel_js_take_fragment()));
}

}  // namespace Engine

// The page's file chooser answers (a null text: nothing was chosen, or it was too large).
extern "C" {
EMSCRIPTEN_KEEPALIVE void ostrel_web_file_chosen(double handle, const char* text) {
    const auto it = Engine::choosing.find(static_cast<uint64_t>(handle));
    if (it == Engine::choosing.end()) return;
    // Moved out and erased before the call, so the callback may open another chooser and a
    // repeated answer for this handle finds nothing.
    Engine::PlayerFiles::Chosen answer = std::move(it->second);
    Engine::choosing.erase(it);
    answer(text ? std::optional<std::string>(text) : std::nullopt);
}
}
