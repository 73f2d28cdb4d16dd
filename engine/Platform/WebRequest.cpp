#include "engine/Platform/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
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
    size_t headerBytes = 0;
    bool headersTooLarge = false;
    std::optional<bool> firstConnectionLocal;
    bool connectedOutside = false;
    const char* refusedLocal = nullptr;  // why a connection to a local address was refused
};

// Classifies the address of each connection (a test may replace it).
std::mutex classifierMutex;
WebRequest::AddressClassifier& Classifier() {
    static WebRequest::AddressClassifier classifier = &WebRequest::IsLocalAddress;
    return classifier;
}

// The transfers, run by at most MaxConcurrent threads; the rest wait their turn. At process end every one still
// running is aborted and given a short while; a thread that does not end by then (blocked in a system call) is
// left behind, so this object is never destroyed and libcurl's global state stays.
class Transfers {
public:
    Transfers() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    void Start(std::shared_ptr<Transfer> transfer) {
        std::lock_guard lock(mutex);
        Reap();
        if (workers.size() >= static_cast<size_t>(WebRequest::MaxConcurrent)) {
            pending.push_back(std::move(transfer));
            return;
        }
        active.push_back(transfer);
        auto worker = std::make_shared<Worker>();
        worker->thread = std::thread([this, worker, transfer] { Work(*worker, transfer); });
        workers.push_back(std::move(worker));
    }

    int InFlight() {
        std::lock_guard lock(mutex);
        Reap();
        return static_cast<int>(active.size() + pending.size());
    }

    int Threads() {
        std::lock_guard lock(mutex);
        Reap();
        return static_cast<int>(workers.size());
    }

    // Aborts everything; waits at most grace for the threads, and leaves behind those still blocked.
    int CancelAll(std::chrono::milliseconds grace) {
        std::list<std::shared_ptr<Worker>> all;
        {
            std::lock_guard lock(mutex);
            pending.clear();
            for (const auto& t : active) t->cancel = true;
            all.swap(workers);
        }
        const auto deadline = std::chrono::steady_clock::now() + grace;
        int left = 0;
        for (const auto& w : all) {
            while (!w->done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (w->done) {
                w->thread.join();
            } else {
                w->thread.detach();
                ++left;
            }
        }
        if (left > 0)
            Log::Warning("WebRequest: " + std::to_string(left) + " download(s) did not stop within " +
                         std::to_string(grace.count()) + " ms; leaving without them");
        return left;
    }

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    // Runs its first transfer, then those waiting, until none is left.
    void Work(Worker& worker, std::shared_ptr<Transfer> transfer) {
        while (transfer) {
            Run(*transfer);
            std::lock_guard lock(mutex);
            active.remove(transfer);
            transfer.reset();
            if (!pending.empty()) {
                transfer = std::move(pending.front());
                pending.pop_front();
                active.push_back(transfer);
            } else {
                worker.done = true;
            }
        }
    }

    void Reap() {
        for (auto it = workers.begin(); it != workers.end();) {
            if ((*it)->done) {
                (*it)->thread.join();
                it = workers.erase(it);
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

    // libcurl keeps every header and trailer line for its header interface, and only bounds each line (Debian's
    // 7.88 also the header block of one answer, not the trailers): the sum of all of them is bounded here.
    static size_t Header(char*, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        t->headerBytes += n;
        if (t->headerBytes > t->limits.MaxHeaderBytes) {
            t->headersTooLarge = true;
            return 0;  // curl aborts the transfer
        }
        return n;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->cancel ? 1 : 0;
    }

    // A redirect may lead on to a loopback, private or link-local address only when the configured address is
    // one itself, and not even the first connection may when the address was named from out there: a server out
    // there must not make us reach into this machine or its network. Each connection's address is checked as it
    // is opened, so a name that resolves differently later is caught too.
    static curl_socket_t OpenSocket(void* user, curlsocktype purpose, struct curl_sockaddr* address) {
        auto* t = static_cast<Transfer*>(user);
        if (purpose == CURLSOCKTYPE_IPCXN) {
            bool local = false;
            {
                std::lock_guard lock(classifierMutex);
                local = Classifier()(&address->addr);
            }
            if (local && !t->limits.LocalAllowed) {
                t->refusedLocal = "a local or private address is refused for an address named from out there";
                return CURL_SOCKET_BAD;
            }
            if (local && t->firstConnectionLocal == false) {
                t->refusedLocal = "a redirect to a local or private address is refused";
                return CURL_SOCKET_BAD;
            }
            if (!t->firstConnectionLocal) t->firstConnectionLocal = local;
            if (!local) t->connectedOutside = true;
        }
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    // A file: address is read here, not by curl: only a regular file, opened without blocking (a FIFO without a
    // writer would block open() for good), and no more than the limit.
    static bool ReadLocalFile(Transfer& t, std::string& error) {
        std::string rest = t.url.substr(t.url.find("://") + 3);
        const size_t slash = rest.find('/');
        const std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
        if (slash == std::string::npos || !(host.empty() || host == "localhost")) {
            error = "not a local file address";
            return false;
        }
        std::string path;
        for (size_t i = slash; i < rest.size(); ++i) {
            if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
                path.push_back(static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                path.push_back(rest[i]);
            }
        }
        if (path.find('\0') != std::string::npos) {
            error = "not a local file address";
            return false;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0;
        if (!ok) {
            error = "cannot read " + path + ": " + std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            error = path + " is not a regular file";
            ok = false;
        } else if (static_cast<uint64_t>(info.st_size) > t.limits.MaxBytes) {
            error = "larger than " + std::to_string(t.limits.MaxBytes) + " bytes";
            ok = false;
        }
        char buffer[16384];
        while (ok && !t.cancel) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                error = "cannot read " + path + ": " + std::strerror(errno);
                ok = false;
            } else if (t.body.size() + static_cast<size_t>(n) > t.limits.MaxBytes) {
                error = "larger than " + std::to_string(t.limits.MaxBytes) + " bytes";  // it grew meanwhile
                ok = false;
            } else {
                t.body.append(buffer, static_cast<size_t>(n));
            }
        }
        ::close(fd);
        if (ok && t.cancel) {
            error = "cancelled";
            ok = false;
        }
        return ok;
    }

    static void Run(Transfer& t) {
        bool ok = false;
        std::string error;
        long status = 0;
        bool fromLocal = false;
        if (WebRequest::SchemeOf(t.url) == "file") {
            ok = ReadLocalFile(t, error);
            fromLocal = true;
        } else if (CURL* curl = curl_easy_init()) {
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
#if LIBCURL_VERSION_NUM >= 0x075700
            // An aborted transfer does not wait for a name lookup that may take many seconds.
            curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
#endif
            curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Header);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
            curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
            curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
            const CURLcode code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            fromLocal = t.firstConnectionLocal == true && !t.connectedOutside;
            if (code == CURLE_OK) {
                ok = true;
            } else if (t.refusedLocal) {
                error = t.refusedLocal;
            } else if (t.headersTooLarge) {
                error = "more than " + std::to_string(t.limits.MaxHeaderBytes) + " bytes of headers and trailers";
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
                         texture = std::move(texture), fromLocal]() mutable {
                operation->Finish(ok, std::move(error), status, std::move(body), std::move(texture), fromLocal);
            });
        }
        t.done = true;
    }

    std::mutex mutex;
    std::list<std::shared_ptr<Transfer>> active;
    std::deque<std::shared_ptr<Transfer>> pending;
    std::list<std::shared_ptr<Worker>> workers;
};

// Made at the first download. Never destroyed: a thread left behind at exit may still use it.
std::atomic<Transfers*> made{nullptr};

Transfers& TheTransfers() {
    static Transfers* transfers = [] {
        auto* t = new Transfers;
        made.store(t);
        return t;
    }();
    return *transfers;
}

// At process end: what still runs is aborted and given a moment. A process that never downloaded has nothing to
// stop; starting libcurl this late would meet libraries already torn down.
struct TransfersAtExit {
    ~TransfersAtExit() {
        Transfers* transfers = made.load();
        if (transfers && transfers->CancelAll(std::chrono::milliseconds(500)) == 0) curl_global_cleanup();
    }
} transfersAtExit;

}  // namespace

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
    const std::string scheme = WebRequest::SchemeOf(url);
    if (!WebRequest::SchemeAllowed(scheme, limits.Protocols)) {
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

int WebRequest::InFlight() {
    return TheTransfers().InFlight();
}
int WebRequest::Threads() {
    return TheTransfers().Threads();
}
void WebRequest::CancelAll() {
    TheTransfers().CancelAll(std::chrono::hours(1));
}
int WebRequest::Shutdown(std::chrono::milliseconds grace) {
    return TheTransfers().CancelAll(grace);
}

bool WebRequest::IsLocalAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        const auto in = [a](uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
        return in(0x00000000u, 8) || in(0x7F000000u, 8) || in(0x0A000000u, 8) || in(0xAC100000u, 12) ||
               in(0xC0A80000u, 16) || in(0xA9FE0000u, 16) || in(0x64400000u, 10);
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a)) {
            sockaddr_in v4{};
            v4.sin_family = AF_INET;
            std::memcpy(&v4.sin_addr, a.s6_addr + 12, 4);
            return IsLocalAddress(reinterpret_cast<const sockaddr*>(&v4));
        }
        return IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LINKLOCAL(&a) ||
               IN6_IS_ADDR_SITELOCAL(&a) || (a.s6_addr[0] & 0xFE) == 0xFC;  // unique local fc00::/7
    }
    return true;  // anything else (a Unix socket) is this machine
}

void WebRequest::SetAddressClassifierForTests(AddressClassifier classifier) {
    std::lock_guard lock(classifierMutex);
    Classifier() = classifier ? classifier : &WebRequest::IsLocalAddress;
}
uint64_t WebRequest::Requested() {
    return requested.load(std::memory_order_relaxed);
}

}  // namespace Engine
