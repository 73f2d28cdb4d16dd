// The page's own modal dialogs, standing where the desktop's message boxes (SdlMessageBoxes) stand: the web
// build compiles this file instead of SdlMessageBoxes.cpp. The box is a <dialog> of the page (web/ostrel.js);
// its answer comes back through ostrel_web_dialog_answer and reaches the caller at the next frame's poll,
// as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Backends/Sdl/SdlMessageBoxes.h"

namespace Engine {

// The page's answers since the last poll: box handle, button.
std::vector<std::pair<uint64_t, int>> answered;

namespace {

// clang-format off
EM_JS(void, ostrel_js_show_dialog, (double handle, const char* json), {
    if (Module['ostrelShowDialog']) Module['ostrelShowDialog'](handle, JSON.parse(UTF8ToString(json)));
    else Module['_ostrel_web_dialog_answer'](handle, -1);
});
// clang-format on

// A JSON string literal of UTF-8 text.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// clang-format off
EM_JS(void, ostrel_js_close_dialog, (double handle), {
    if (Module['ostrelCloseDialog']) Module['ostrelCloseDialog'](handle);
});
// clang-format on
}  // namespace

SdlMessageBoxes::~SdlMessageBoxes() {
    for (const Box& box : boxes) ostrel_js_close_dialog(static_cast<double>(box.handle));
}

uint64_t SdlMessageBoxes::Show(const MessageBoxRequest& request, Answer answer) {
    Box box;
    box.handle = nextHandle++;
    box.buttons = static_cast<int>(request.Buttons.size());
    box.answer = std::move(answer);
    boxes.push_back(std::move(box));
    std::string text =
        "{\"title\":" + Quoted(request.Title) + ",\"message\":" + Quoted(request.Message) + ",\"buttons\":[";
    for (size_t i = 0; i < request.Buttons.size(); ++i) text += (i ? "," : "") + Quoted(request.Buttons[i]);
    text += "],\"returnButton\":" + std::to_string(request.ReturnButton) +
            ",\"escapeButton\":" + std::to_string(request.EscapeButton) + "}";
    ostrel_js_show_dialog(static_cast<double>(boxes.back().handle), text.c_str());
    return boxes.back().handle;
}

void SdlMessageBoxes::Close(uint64_t handle) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [handle](const Box& b) { return b.handle == handle; });
    if (it == boxes.end()) return;
    boxes.erase(it);
    ostrel_js_close_dialog(static_cast<double>(handle));
}

void SdlMessageBoxes::Poll() {
    if (answered.empty()) return;
    answeredScratch.clear();
    for (const auto& [handle, button] : answered) {
        const auto it =
            std::find_if(boxes.begin(), boxes.end(), [handle = handle](const Box& b) { return b.handle == handle; });
        if (it == boxes.end()) continue;  // closed meanwhile: no answer
        answeredScratch.push_back({std::move(it->answer), button >= 0 && button < it->buttons ? button : -1});
        boxes.erase(it);
    }
    answered.clear();
    // After the bookkeeping: an answer may show the next box.
    for (Answered& a : answeredScratch)
        if (a.answer) a.answer(a.button);
}

int SdlMessageBoxes::RunHelper(const std::vector<std::string>&) {
    return FailedStatus;
}

}  // namespace Engine

extern "C" EMSCRIPTEN_KEEPALIVE void ostrel_web_dialog_answer(double handle, int button) {
    Engine::answered.emplace_back(static_cast<uint64_t>(handle), button);
}
