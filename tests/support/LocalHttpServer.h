#pragma once

#include <functional>
#include <memory>
#include <string>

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

// A PNG of width x height pixels, every pixel the colour 0xRRGGBBAA.
std::string EncodePng(int width, int height, uint32_t rgba);
// Only the signature and header of a PNG that claims width x height pixels.
std::string PngHeaderOnly(int width, int height);

}  // namespace TestSupport
