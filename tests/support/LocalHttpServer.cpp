/*
 * Gives download tests real servers on the loopback: one on httplib with fixed and added routes,
 * one that stays silent and one that writes raw bytes. It also holds a switch for which port
 * counts as local, and builders for small PNG images. The httplib and raw servers run in a thread
 * started by the constructor and joined by the destructor, so a test can make requests while they
 * serve. A mutex guards the routes and hit counts of the first, while atomics carry the stop flag
 * and byte count of the second.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/Platform/WebRequest.h"

namespace TestSupport {

namespace {
// 52,428,800 bytes, which is exactly 800 chunks of 64 KiB.
constexpr size_t fiftyMegabytes = 50u * 1024u * 1024u;
constexpr size_t chunk = 64u * 1024u;

// Most significant byte first, as PNG stores its numbers: 0x01020304 becomes 01 02 03 04.
void Big32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFFu));
}

// The length counts the data alone, while the checksum covers the type and the data. An empty IEND
// therefore has length 0 but still a checksum over its four letters.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Big32(out, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    Big32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A socket listening on 127.0.0.1 at a port the system picks.
int ListenOnLoopback(int& port, const char* what) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the choice back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The caller never gets the descriptor when this throws, so it is closed here.
        if (fd >= 0) ::close(fd);
        throw std::runtime_error(std::string("cannot open ") + what);
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string LoopbackURL(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Waits a short while for the socket to be ready for events; false when it is not (yet).
bool Ready(int fd, short events) {
    pollfd p{fd, events, 0};
    // The 50 ms limit lets callers look at their stop flag between waits. An error or hang-up on
    // the socket also counts as ready, and the recv or send that follows reports it.
    return ::poll(&p, 1, 50) > 0;
}

std::atomic<int> standInPort{0};
bool OnlyStandInPortIsLocal(const sockaddr* address) {
    return address->sa_family == AF_INET &&
           ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port) == standInPort.load();
}

// The 13 data bytes of a PNG header: two sizes of 4 bytes and 5 bytes of format. The explicit
// length 5 is needed because the literal contains zero bytes.
std::string Ihdr(int width, int height) {
    std::string ihdr;
    Big32(ihdr, static_cast<uint32_t>(width));
    Big32(ihdr, static_cast<uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    return ihdr;
}
}  // namespace

struct LocalHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Guards the three maps below, which server threads use while the test adds routes or reads
    // counts.
    mutable std::mutex mutex;
    std::map<std::string, int> hits;
    // Routes a test adds while the server runs: looked up by one catch-all handler, since the server's own
    // routing table must not change under its threads.
    std::map<std::string, std::pair<std::string, std::string>> served;  // path: body, content type
    std::map<std::string, std::string> redirects;                       // path: location
};

LocalHttpServer::LocalHttpServer() : impl(std::make_unique<Impl>()) {
    httplib::Server& s = impl->server;
    // The logger runs after httplib has written the response, so a client can hold its answer a
    // moment before the hit is counted.
    s.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard lock(impl->mutex);
        ++impl->hits[req.path];
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(fiftyMegabytes, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // The length passed in is what remains of the body, so the
                                     // last piece never overshoots the announced size.
                                     const std::string zeros(std::min(chunk, length), '\0');
                                     (void)offset;
                                     return sink.write(zeros.data(), zeros.size());
                                 });
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // Each request gets its own count, on the heap because the provider runs after this
        // handler has returned.
        auto sent = std::make_shared<size_t>(0);
        res.set_chunked_content_provider("application/octet-stream", [sent](size_t, httplib::DataSink& sink) {
            if (*sent >= fiftyMegabytes) {
                sink.done();
                return true;
            }
            const std::string zeros(chunk, '\0');
            *sent += zeros.size();
            return sink.write(zeros.data(), zeros.size());
        });
    });
    s.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Registered last because httplib takes the first route that matches: the fixed routes above
    // win over anything a test adds at the same path.
    s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl->mutex);
        if (auto it = impl->served.find(req.path); it != impl->served.end()) {
            res.set_content(it->second.first, it->second.second.c_str());
        } else if (auto r = impl->redirects.find(req.path); r != impl->redirects.end()) {
            res.set_redirect(r->second);
        } else {
            res.status = 404;
        }
    });
    port = s.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot bind a local HTTP server");
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
    // The socket listens already (bound above); wait only until the loop runs, so that stop() finds it.
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
    // Stopping makes the listening call return, so the join can end; both must happen before impl
    // goes, as the thread uses it.
    impl->server.stop();
    if (impl->thread.joinable()) impl->thread.join();
}

void LocalHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(impl->mutex);
    impl->redirects.erase(path);
    impl->served[path] = {std::move(body), std::move(contentType)};
}

void LocalHttpServer::Redirect(const std::string& path, std::string location) {
    std::lock_guard lock(impl->mutex);
    // The handler looks among the bodies first, so one left here would hide the redirect.
    impl->served.erase(path);
    impl->redirects[path] = std::move(location);
}

std::string LocalHttpServer::URL(const std::string& path) const {
    return LoopbackURL(port, path);
}

int LocalHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(impl->mutex);
    auto it = impl->hits.find(path);
    return it == impl->hits.end() ? 0 : it->second;
}

// The kernel completes connections to a listening socket by itself, up to its backlog, so clients
// connect although nothing here accepts.
SilentServer::SilentServer() {
    socket = ListenOnLoopback(port, "a silent server");
}

SilentServer::~SilentServer() {
    if (socket >= 0) ::close(socket);
}

std::string SilentServer::URL(const std::string& path) const {
    return LoopbackURL(port, path);
}

RawHttpServer::RawHttpServer(Answer given) : answer(std::move(given)) {
    socket = ListenOnLoopback(port, "a raw HTTP server");
    // Started last, when the socket is open. Connections are served one at a time, and others wait
    // in the backlog meanwhile.
    thread = std::thread([this] {
        while (!stop) {
            if (!Ready(socket, POLLIN)) continue;
            // Non-blocking, so that a slow client cannot hold the thread in a send past the stop
            // flag.
            const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0) continue;
            Serve(connection);
            ::close(connection);
        }
    });
}

RawHttpServer::~RawHttpServer() {
    stop = true;
    // The thread still uses the socket until it ends, so it is joined before the close.
    thread.join();
    ::close(socket);
}

std::string RawHttpServer::URL(const std::string& path) const {
    return LoopbackURL(port, path);
}

void RawHttpServer::Serve(int connection) {
    // The request, up to its blank line.
    std::string request;
    char buffer[4096];
    // The blank line may arrive split over two reads, so the whole text is searched each time. A
    // request that reaches 64 KiB without one is answered all the same.
    while (!stop && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (!Ready(connection, POLLIN)) continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const auto write = [&](const std::string& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            if (stop) return false;
            if (!Ready(connection, POLLOUT)) continue;
            // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by
            // default end the test process. A send may take only part of the bytes, so done
            // advances by what it took.
            const ssize_t n = ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return false;  // the client hung up
            }
            done += static_cast<size_t>(n);
            sent += static_cast<uint64_t>(n);
        }
        return true;
    };
    if (!write(answer.head)) return;
    std::string batch;
    // Lines go out in batches of up to 64 KiB to save calls: a 20-byte line gives 3276 per batch.
    // A line longer than that goes singly, and the empty case avoids a division by zero.
    const uint64_t perBatch = answer.line.empty() ? 1 : std::max<uint64_t>(1, 65536 / answer.line.size());
    for (uint64_t left = answer.lines; left > 0;) {
        const uint64_t n = std::min(left, perBatch);
        // Built for the first batch and again for a shorter last one: 10,000 such lines make three
        // batches of 3276 and one of 172.
        if (batch.size() != n * answer.line.size()) {
            batch.clear();
            for (uint64_t i = 0; i < n; ++i) batch += answer.line;
        }
        if (!write(batch)) return;
        left -= n;
    }
    write(answer.tail);
}

LocalAddressStandIn::LocalAddressStandIn(int port) {
    // Set before the classifier is installed, so that it never compares against an earlier port.
    standInPort = port;
    Engine::WebRequest::SetAddressClassifierForTests(&OnlyStandInPortIsLocal);
}

LocalAddressStandIn::~LocalAddressStandIn() {
    Engine::WebRequest::SetAddressClassifierForTests(nullptr);
}

std::string EncodePng(int width, int height, uint32_t rgba) {
    // Each row is a filter byte and 4 bytes per pixel, so a 2 x 2 image has 18 raw bytes.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) Big32(raw, rgba);
    }
    // The worst-case packed size; compress replaces it with the real one, to which the buffer is
    // then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", Ihdr(width, height));
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

// The result is 33 bytes whatever size it claims, 8 of signature and 25 of header chunk, so a huge
// image can be claimed at no cost.
std::string PngHeaderOnly(int width, int height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", Ihdr(width, height));
    return png;
}

}  // namespace TestSupport
