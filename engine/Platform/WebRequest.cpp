#include "engine/Platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <list>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/MainThreadQueue.h"
#include "engine/Core/World.h"

namespace Engine {

namespace {
std::atomic<uint64_t> requested{0};

struct Transfer {
    std::string url;
    WebRequestLimits limits;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::weak_ptr<MainThreadQueue> queue;
    std::shared_ptr<WebRequestOperation> operation;
    std::optional<ImageLimits> picture;  // decode the body as a picture within these limits
    // Filled by the thread.
    std::string body;
    bool tooLarge = false;
};

// The threads of the running transfers. At process end every one still running is aborted and joined, so that
// no thread outlives libcurl's global state.
class Transfers {
public:
    Transfers() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Transfers() {
        CancelAll();
        curl_global_cleanup();
    }

    void Start(std::shared_ptr<Transfer> transfer) {
        std::lock_guard lock(mutex);
        Reap();
        running.push_back(Entry{transfer, std::thread([transfer] { Run(*transfer); })});
    }

    int InFlight() {
        std::lock_guard lock(mutex);
        Reap();
        return static_cast<int>(running.size());
    }

    void CancelAll() {
        std::list<Entry> all;
        {
            std::lock_guard lock(mutex);
            all.swap(running);
        }
        for (Entry& e : all) e.transfer->cancel = true;
        for (Entry& e : all)
            if (e.thread.joinable()) e.thread.join();
    }

private:
    struct Entry {
        std::shared_ptr<Transfer> transfer;
        std::thread thread;
    };

    void Reap() {
        for (auto it = running.begin(); it != running.end();) {
            if (it->transfer->done) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->limits.MaxBytes) {
            t->tooLarge = true;
            return 0;  // curl aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->cancel ? 1 : 0;
    }

    static void Run(Transfer& t) {
        bool ok = false;
        std::string error;
        long status = 0;
        if (CURL* curl = curl_easy_init()) {
            char message[CURL_ERROR_SIZE] = {};
            const std::string agent = "ostrel-merge/" + Application::Version();
            curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, t.limits.Protocols.c_str());
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, t.limits.RedirectProtocols.c_str());
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, t.limits.MaxRedirects);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, t.limits.TimeoutSeconds);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t.limits.ConnectTimeoutSeconds);
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.MaxBytes));
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            // No signals from another thread; timeouts come from curl's own clock.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
            const CURLcode code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (code == CURLE_OK) {
                ok = true;
            } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                error = "larger than " + std::to_string(t.limits.MaxBytes) + " bytes";
            } else if (code == CURLE_TOO_MANY_REDIRECTS) {
                error = "more than " + std::to_string(t.limits.MaxRedirects) + " redirects";
            } else {
                error = message[0] ? message : curl_easy_strerror(code);
            }
            curl_easy_cleanup(curl);
        } else {
            error = "cannot start a transfer";
        }
        std::shared_ptr<const Texture> texture;
        if (ok && t.picture && !t.cancel) {
            texture = ImageDecoder::Decode(t.body, *t.picture, error);
            if (!texture) {
                ok = false;
                error = "the picture is refused: " + error;
            }
            // The pixels are what the game wants; the bytes go.
            t.body.clear();
        }
        if (!ok) t.body.clear();
        if (auto queue = t.cancel ? nullptr : t.queue.lock()) {
            queue->Post([operation = t.operation, ok, error = std::move(error), status, body = std::move(t.body),
                         texture = std::move(texture)]() mutable {
                operation->Finish(ok, std::move(error), status, std::move(body), std::move(texture));
            });
        }
        t.done = true;
    }

    std::mutex mutex;
    std::list<Entry> running;
};

Transfers& TheTransfers() {
    static Transfers transfers;
    return transfers;
}

std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool Allowed(const std::string& scheme, const std::string& list) {
    if (scheme.empty()) return false;
    std::stringstream names(list);
    std::string name;
    while (std::getline(names, name, ','))
        if (name == scheme) return true;
    return false;
}
}  // namespace

void WebRequestOperation::Finish(bool ok, std::string message, long status, std::string bytes,
                                 std::shared_ptr<const Texture> picture) {
    succeeded = ok;
    texture = std::move(picture);
    error = std::move(message);
    statusCode = status;
    body = std::move(bytes);
    Complete();
}

std::shared_ptr<WebRequestOperation> WebRequest::Start(const std::string& url, const WebRequestLimits& limits,
                                                      const ImageLimits* picture) {
    requested.fetch_add(1, std::memory_order_relaxed);
    auto operation = std::make_shared<WebRequestOperation>();
    operation->url = url;
    World* world = World::Current();
    if (!world) {
        Log::Error("WebRequest: no world to answer in");
        operation->Finish(false, "no world", 0, {});
        return operation;
    }
    // Refused addresses fail in the next frame, like any other failure, never inside the call.
    const std::string scheme = SchemeOf(url);
    if (!Allowed(scheme, limits.Protocols)) {
        const std::string why = scheme.empty() ? "not an address" : "the scheme '" + scheme + "' is not allowed";
        world->Post([operation, why] { operation->Finish(false, why, 0, {}); });
        return operation;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->limits = limits;
    transfer->queue = world->ThreadQueue();
    transfer->operation = operation;
    if (picture) transfer->picture = *picture;
    TheTransfers().Start(std::move(transfer));
    return operation;
}

std::shared_ptr<WebRequestOperation> WebRequest::Get(const std::string& url, const WebRequestLimits& limits) {
    return Start(url, limits, nullptr);
}

std::shared_ptr<WebRequestOperation> WebRequest::GetTexture(const std::string& url, const WebRequestLimits& limits,
                                                            const ImageLimits& pictureLimits) {
    return Start(url, limits, &pictureLimits);
}

int WebRequest::InFlight() { return TheTransfers().InFlight(); }
uint64_t WebRequest::Requested() { return requested.load(std::memory_order_relaxed); }
void WebRequest::CancelAll() { TheTransfers().CancelAll(); }

}  // namespace Engine
