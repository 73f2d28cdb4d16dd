// Downloads in the web page: the browser's fetch (Emscripten's fetch API) instead of libcurl's thread, with
// the desktop's bounds: the schemes are checked before anything starts, the whole transfer has the same time
// limit, and a body past MaxBytes (announced or arriving) ends the transfer. The browser follows redirects
// itself (http and https only) and caps them; the answer reaches the game through the world's queue, in a
// later frame, as on the desktop. The web build compiles this file instead of engine/Platform/WebRequest.cpp.
// Two of the desktop's bounds are the browser's here, as the page sees neither: the header lines (the browser
// refuses an oversized head and hands no trailers to the page; MaxHeaderBytes), and which addresses a transfer
// may reach (the page's origin rules, and the browser's own rule against public pages reaching private networks
// where it has one; LocalAllowed). No answer counts as coming from a local address.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <optional>

#include "engine/Core/Log.h"
#include "engine/Core/MainThreadQueue.h"
#include "engine/Core/World.h"
#include "engine/Platform/WebRequest.h"

namespace Engine {

namespace {
struct Transfer {
    std::string url;
    WebRequestLimits limits;
    std::weak_ptr<MainThreadQueue> queue;
    std::shared_ptr<WebRequestOperation> operation;
    std::optional<ImageLimits> picture;
    emscripten_fetch_t* fetch = nullptr;
    bool tooLarge = false;
    bool done = false;
};

std::list<std::shared_ptr<Transfer>>& Running() {
    static std::list<std::shared_ptr<Transfer>> running;
    return running;
}

std::shared_ptr<Transfer> Take(Transfer* t) {
    auto& running = Running();
    const auto it = std::find_if(running.begin(), running.end(), [t](const auto& p) { return p.get() == t; });
    if (it == running.end()) return nullptr;
    std::shared_ptr<Transfer> kept = *it;
    running.erase(it);
    return kept;
}

void Deliver(Transfer& t, bool ok, std::string error, long status, std::string body) {
    t.done = true;
    std::shared_ptr<const Texture> texture;
    if (ok && t.picture) {
        texture = ImageDecoder::Decode(body, *t.picture, error);
        if (!texture) {
            ok = false;
            error = "the picture is refused: " + error;
        }
        body.clear();
    }
    if (!ok) body.clear();
    if (auto queue = t.queue.lock()) {
        queue->Post([operation = t.operation, ok, error = std::move(error), status, body = std::move(body),
                     texture = std::move(texture)]() mutable {
            operation->Finish(ok, std::move(error), status, std::move(body), std::move(texture));
        });
    }
}

void Succeeded(emscripten_fetch_t* fetch) {
    auto t = Take(static_cast<Transfer*>(fetch->userData));
    if (t && !t->done) {
        if (t->tooLarge || fetch->numBytes > static_cast<uint64_t>(t->limits.MaxBytes))
            Deliver(*t, false, "larger than " + std::to_string(t->limits.MaxBytes) + " bytes", fetch->status, {});
        else
            Deliver(*t, true, {}, fetch->status, std::string(fetch->data, static_cast<size_t>(fetch->numBytes)));
    }
    emscripten_fetch_close(fetch);
}

void Failed(emscripten_fetch_t* fetch) {
    auto t = Take(static_cast<Transfer*>(fetch->userData));
    if (t && !t->done) {
        std::string why;
        if (t->tooLarge)
            why = "larger than " + std::to_string(t->limits.MaxBytes) + " bytes";
        else if (fetch->status >= 400)
            why = "the server answered " + std::to_string(fetch->status);
        else if (fetch->status == 0)
            why = "no answer (network, time limit or the page's origin rules)";
        else
            why = std::string("failed: ") + fetch->statusText;
        Deliver(*t, false, why, fetch->status, {});
    }
    emscripten_fetch_close(fetch);
}

// Ends a transfer whose body has grown past its limit, outside the browser's own callback.
void EndTooLarge(void* user) {
    auto t = Take(static_cast<Transfer*>(user));
    if (!t || t->done) return;
    Deliver(*t, false, "larger than " + std::to_string(t->limits.MaxBytes) + " bytes", 0, {});
    if (t->fetch) emscripten_fetch_close(t->fetch);
}

void Progress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    const uint64_t limit = t->limits.MaxBytes;
    if (t->tooLarge || t->done) return;
    if (fetch->totalBytes > limit || fetch->dataOffset + fetch->numBytes > limit) {
        t->tooLarge = true;
        emscripten_async_call(&EndTooLarge, t, 0);
    }
}

uint64_t requested = 0;

// The page's setting for portals (web/ostrel.js): nothing leaves the page's own origin, whatever asks.
// clang-format off
EM_JS(int, ostrel_js_outside_refused, (const char* url), {
    if (!Module['ostrelSameOriginOnly']) return 0;
    try { return new URL(UTF8ToString(url), location.href).origin === location.origin ? 0 : 1; } catch (e) { return 1; }
});
// clang-format on

}  // namespace

std::shared_ptr<WebRequestOperation> WebRequest::Start(const std::string& url, const WebRequestLimits& limits,
                                                       const ImageLimits* picture) {
    ++requested;
    auto operation = std::make_shared<WebRequestOperation>();
    operation->url = url;
    World* world = World::Current();
    if (!world) {
        Log::Error("WebRequest: no world to answer in");
        operation->Finish(false, "no world", 0, {});
        return operation;
    }
    const std::string scheme = WebRequest::SchemeOf(url);
    // The browser can fetch only http and https, whatever the limits allow.
    if (!WebRequest::SchemeAllowed(scheme, limits.Protocols) || (scheme != "http" && scheme != "https")) {
        const std::string why = scheme.empty() ? "not an address" : "the scheme '" + scheme + "' is not allowed";
        world->Post([operation, why] { operation->Finish(false, why, 0, {}); });
        return operation;
    }
    if (ostrel_js_outside_refused(url.c_str())) {
        world->Post([operation] { operation->Finish(false, "the page makes no request outside its origin", 0, {}); });
        return operation;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->limits = limits;
    transfer->queue = world->ThreadQueue();
    transfer->operation = operation;
    if (picture) transfer->picture = *picture;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, limits.TimeoutSeconds) * 1000L);
    attr.onsuccess = &Succeeded;
    attr.onerror = &Failed;
    attr.onprogress = &Progress;
    attr.userData = transfer.get();
    Running().push_back(transfer);
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    return operation;
}

std::shared_ptr<WebRequestOperation> WebRequest::Get(const std::string& url, const WebRequestLimits& limits) {
    return Start(url, limits, nullptr);
}

std::shared_ptr<WebRequestOperation> WebRequest::GetTexture(const std::string& url, const WebRequestLimits& limits,
                                                            const ImageLimits& pictureLimits) {
    return Start(url, limits, &pictureLimits);
}

int WebRequest::InFlight() {
    return static_cast<int>(Running().size());
}
// The browser runs the transfers: the page has no download threads of its own.
int WebRequest::Threads() {
    return 0;
}
uint64_t WebRequest::Requested() {
    return requested;
}

void WebRequest::CancelAll() {
    auto all = std::move(Running());
    Running().clear();
    for (auto& t : all) {
        t->done = true;
        if (t->fetch) emscripten_fetch_close(t->fetch);
    }
}

// Closing a fetch ends it at once: nothing is left behind.
int WebRequest::Shutdown(std::chrono::milliseconds) {
    CancelAll();
    return 0;
}

}  // namespace Engine
