#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace TestSupport {

// A real HTTP server on 127.0.0.1 at a port the system picks, serving in a thread of its own for the life of the
// object. Besides the routes a test adds, it always has:
//   /big         50 MB of zeros, announced by Content-Length
//   /big-chunked 50 MB of zeros in chunks, with no length announced
//   /to-file     a redirect to file:///etc/hostname
//   /loop        a redirect to itself
//   /missing     404
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Serves body with the content type at path from now on.
    void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream");
    // Answers path with a redirect to location.
    void Redirect(const std::string& path, std::string location);
    // "http://127.0.0.1:PORT" + path.
    std::string URL(const std::string& path) const;
    int Port() const { return port; }
    // How many requests reached path.
    int Hits(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int port = 0;
};

// A listening socket on 127.0.0.1 that never accepts: a connection opens and then no answer ever comes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string URL(const std::string& path) const;

private:
    int socket = -1;
    int port = 0;
};

// A server on 127.0.0.1 that gives every request the same answer, written byte for byte: for answers httplib
// cannot give (a flood of header lines, trailer lines after a chunked body). The answer is head, then line repeated
// lines times, then tail; it stops early when the client hangs up.
class RawHttpServer {
public:
    struct Answer {
        std::string head;
        std::string line;
        uint64_t lines = 0;
        std::string tail;
        uint64_t Size() const { return head.size() + line.size() * lines + tail.size(); }
    };
    explicit RawHttpServer(Answer answer);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;
    std::string URL(const std::string& path) const;
    // Bytes of answers the client took (all connections together).
    uint64_t Sent() const { return sent; }

private:
    void Serve(int connection);
    Answer answer;
    int socket = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> sent{0};
    std::thread thread;
};

// While it lives, downloads take a connection to port for one to a local address, and every other for one out
// there: the tests' servers are all on the loopback, so one of them stands for this machine.
class LocalAddressStandIn {
public:
    explicit LocalAddressStandIn(int port);
    ~LocalAddressStandIn();
    LocalAddressStandIn(const LocalAddressStandIn&) = delete;
    LocalAddressStandIn& operator=(const LocalAddressStandIn&) = delete;
};

// A PNG of width x height pixels, every pixel the colour 0xRRGGBBAA.
std::string EncodePng(int width, int height, uint32_t rgba);
// Only the signature and header of a PNG that claims width x height pixels.
std::string PngHeaderOnly(int width, int height);

}  // namespace TestSupport
