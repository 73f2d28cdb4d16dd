#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/AsyncOperation.h"
#include "engine/Render/ImageDecoder.h"
#include "engine/Render/Texture.h"

struct sockaddr;

namespace Engine {

// What a download may do. Everything from outside is bounded: the schemes, the time, the bytes and the redirects.
struct WebRequestLimits {
    // Schemes the address may have, and those a redirect may lead to (curl's comma-separated names).
    std::string Protocols = "http,https";
    std::string RedirectProtocols = "http,https";
    long TimeoutSeconds = 15;
    long ConnectTimeoutSeconds = 5;
    size_t MaxBytes = 4u * 1024u * 1024u;
    // The header and trailer lines of every answer of the download together, its redirects' included: a chunked
    // body may be followed by any number of trailer lines, which MaxBytes does not see.
    size_t MaxHeaderBytes = 64u * 1024u;
    long MaxRedirects = 3;
    // Whether a connection may go to a loopback, private or link-local address at all. When it may, only a
    // download whose first connection went to one may be led on to another (a redirect from out there never leads
    // into this machine or its network). Off for an address that a document from out there named, so that the
    // rule follows the document's origin (WebRequestOperation::FromLocalAddress).
    bool LocalAllowed = true;
};

// The outcome of a download; read it once IsDone().
class WebRequestOperation : public AsyncOperation {
public:
    bool Succeeded() const { return succeeded; }
    // Why it failed (empty on success).
    const std::string& Error() const { return error; }
    long StatusCode() const { return statusCode; }
    const std::string& Body() const { return body; }
    const std::string& URL() const { return url; }
    // Whether the answer came from this machine or its network: a file, or a download whose every connection went
    // to a loopback, private or link-local address. False when it failed.
    bool FromLocalAddress() const { return fromLocal; }
    // The decoded picture of a picture download (GetTexture); null otherwise or when it failed.
    const std::shared_ptr<const Texture>& GetTexture() const { return texture; }

    // For the engine: on the main thread.
    void Finish(bool ok, std::string message, long status, std::string bytes,
                std::shared_ptr<const Texture> picture = {}, bool fromLocalAddress = false);

private:
    friend class WebRequest;
    std::string url;
    bool succeeded = false;
    std::string error;
    long statusCode = 0;
    std::string body;
    std::shared_ptr<const Texture> texture;
    bool fromLocal = false;
};

// Downloads with libcurl on threads of their own (file: addresses are read directly); the operation completes on the
// main thread, through the current world's queue, in a later frame. A world that is gone by then drops the result.
class WebRequest {
public:
    static std::shared_ptr<WebRequestOperation> Get(const std::string& url, const WebRequestLimits& limits = {});
    // A picture: downloaded, then decoded on the download's thread (ImageDecoder, within pictureLimits), so that
    // the main thread only receives the pixels. A picture that is refused fails the download (no body is kept).
    static std::shared_ptr<WebRequestOperation> GetTexture(const std::string& url, const WebRequestLimits& limits,
                                                           const ImageLimits& pictureLimits);
    // At most this many transfers run at once (each on a thread); the others wait their turn.
    static constexpr int MaxConcurrent = 4;
    // Transfers running or waiting (tests).
    static int InFlight();
    // Download threads alive (tests).
    static int Threads();
    // Downloads asked for since the process started, refused addresses included (tests, the console).
    static uint64_t Requested();
    // The address's scheme in lower case ("" when it has none), and whether it is in a comma-separated list
    // such as WebRequestLimits::Protocols: the one rule of both download paths (libcurl's and the page's).
    static std::string SchemeOf(const std::string& url);
    static bool SchemeAllowed(const std::string& scheme, const std::string& list);
    // Aborts every transfer and waits for their threads (tests); their results are dropped.
    static void CancelAll();
    // Aborts every transfer and waits at most grace for their threads (quitting); a thread blocked past it is left
    // behind. Returns how many were left behind.
    static int Shutdown(std::chrono::milliseconds grace);

    // Loopback, private (RFC 1918, CGNAT, unique local) and link-local addresses, and "this network".
    static bool IsLocalAddress(const struct sockaddr* address);
    // Whether the address of a connection counts as local; the tests' servers are all on the loopback.
    using AddressClassifier = bool (*)(const struct sockaddr* address);
    static void SetAddressClassifierForTests(AddressClassifier classifier);

private:
    static std::shared_ptr<WebRequestOperation> Start(const std::string& url, const WebRequestLimits& limits,
                                                      const ImageLimits* picture);
};

}  // namespace Engine
