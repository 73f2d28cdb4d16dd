/*
 * Drives WebRequest against HTTP servers that the tests run themselves and checks how downloads
 * end: body, status, error text and whether the data came from a local address. A download starts
 * with Get or GetTexture and is worked on by threads in the background, but its operation turns
 * done only when the world steps a frame. The tests therefore pump Step, mostly through Await,
 * before they read a result. The queue, the threads and the decoder hook are shared by the whole
 * process, so the fixture cancels what is left after a test, and a test that swaps the decoder
 * puts the real one back.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Platform/WebRequest.h"
#include "tests/support/Downloads.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WorldFixture.h"

namespace {

using Engine::WebRequest;
using Engine::WebRequestLimits;
using Engine::WebRequestOperation;

// Gives a test a world to step and an HTTP server of its own. The server is a member, so it is
// destroyed after TearDown, when the transfers that might still talk to it have been cancelled.
class WebRequestTest : public TestSupport::WorldTest {
protected:
    void TearDown() override {
        // Cancelled before the base class takes the world down, because downloads are reached
        // through static calls and do not end with the fixture.
        WebRequest::CancelAll();
        WorldTest::TearDown();
    }
    // Waits for the download; the real seconds it took.
    double Await(const WebRequestOperation& op, double seconds = 30.0) {
        // The wait steps the world, since a finished transfer shows up in the operation only
        // through a frame. Running out of time is not reported here as a failure, so callers check
        // IsDone afterwards.
        return TestSupport::StepUntil([this] { Step(); }, [&] { return op.IsDone(); }, seconds);
    }
    // Bounds small enough to be hit quickly: 2 seconds, 1 MiB of body, 16 KiB of header lines, 2
    // redirects. Other tests derive their sizes from these values, so a change here moves their
    // cases too.
    static WebRequestLimits Quick() {
        WebRequestLimits limits;
        limits.TimeoutSeconds = 2;
        limits.ConnectTimeoutSeconds = 2;
        limits.MaxBytes = 1024 * 1024;
        limits.MaxHeaderBytes = 16 * 1024;
        limits.MaxRedirects = 2;
        return limits;
    }

    TestSupport::LocalHttpServer server;
};

TEST_F(WebRequestTest, ADownloadCompletesOnTheMainThreadInALaterFrame) {
    server.Serve("/hello", "hello there", "text/plain");
    auto op = WebRequest::Get(server.URL("/hello"), Quick());
    EXPECT_FALSE(op->IsDone()) << "never inside the call";
    // Without frames the result waits in the queue, however long the transfer took.
    TestSupport::StepUntil([] {}, [] { return WebRequest::InFlight() == 0; }, 5.0);
    // InFlight has dropped to zero, so the transfer itself is over, yet the operation must not
    // show it before a frame has run.
    EXPECT_FALSE(op->IsDone());
    Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded()) << op->Error();
    EXPECT_EQ(op->Body(), "hello there");
    EXPECT_EQ(op->StatusCode(), 200);
}

TEST_F(WebRequestTest, EveryBoundOnOutsideInputEndsTheDownloadWithAReason) {
    TestSupport::SilentServer silent;
    // The test registers no paths, so the answers are the ones the servers give by themselves. The
    // reason "imed out" lacks its first letter so that it matches with a capital or a small one.
    const struct {
        std::string url;
        const char* reason;  // a part of the error
    } cases[] = {
        {server.URL("/big"), "larger than"},       {server.URL("/big-chunked"), "larger than"},
        {server.URL("/to-file"), "file"},          {server.URL("/loop"), "redirects"},
        {server.URL("/missing"), "404"},           {silent.URL("/never"), "imed out"},
        {"file:///etc/hostname", "not allowed"},   {"ftp://127.0.0.1/x", "not allowed"},
        {"javascript:alert(1)", "not an address"}, {"", "not an address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto op = WebRequest::Get(c.url, Quick());
        const double took = Await(*op);
        ASSERT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        // A failed download hands out no partial body, even when the bound was passed in the
        // middle of the data.
        EXPECT_TRUE(op->Body().empty());
        EXPECT_NE(op->Error().find(c.reason), std::string::npos) << op->Error();
        // The time limit holds, whatever the server does.
        EXPECT_LT(took, 10.0);
    }
    // One hit means that the refusal came after the server's answer, not before the connection,
    // and that the request was not repeated.
    EXPECT_EQ(server.Hits("/to-file"), 1);
}

// Header and trailer lines are bounded like the body: a flood of them ends the download at the bound, wherever it
// comes (in the head, after a chunked body, spread over redirects), long before the server has sent it all.
TEST_F(WebRequestTest, HeaderAndTrailerLinesAreBoundedLikeTheBody) {
    using Answer = TestSupport::RawHttpServer::Answer;
    // The length matters: the number of filler lines below is worked out from it.
    const std::string field = "X-Filler: 0123456789abcdefghijklmnopqrstuvwxyz\r\n";  // 48 bytes
    const std::string plain = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n";
    // The chunk of 2 bytes and the closing zero chunk are already complete here, so whatever lines
    // follow are trailers, up to the empty line that ends the answer.
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
    // Three quarters of the bound: 16384 * 3 / 4 = 12288 bytes, or 256 lines of 48 bytes. The
    // remaining 4096 bytes leave room for the status line and the fixed headers. Four times as
    // many lines make 49152 bytes, three times the bound.
    const uint64_t withinOneAnswer = Quick().MaxHeaderBytes * 3 / 4 / field.size();
    const uint64_t flood = 2'000'000;  // 96 MB
    // An answer is a beginning, a line, how often that line is repeated, and an ending. Here the
    // ending closes the headers and adds the 2 body bytes promised by Content-Length. It has to
    // exist before the redirect text, which contains its address.
    TestSupport::RawHttpServer farEnd(Answer{plain, field, withinOneAnswer, "\r\nok"});
    // The header block is left open so that filler lines can follow. With 12288 bytes in this
    // answer and as many at the far end, the sum is 24576, past 16384, though neither answer is
    // too long alone.
    const std::string redirect =
        "HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 0\r\nLocation: " + farEnd.URL("/") + "\r\n";
    const struct {
        const char* name;
        Answer answer;
        bool ok;
        bool cutShort;  // the client hangs up long before the end
    } cases[] = {
        {"a few headers and trailers", Answer{chunked, "X-Sum: 1\r\n", 20, "\r\n"}, true, false},
        {"headers within the bound", Answer{plain, field, withinOneAnswer, "\r\nok"}, true, false},
        {"headers past the bound", Answer{plain, field, 4 * withinOneAnswer, "\r\nok"}, false, false},
        {"a flood of headers", Answer{plain, field, flood, "\r\nok"}, false, true},
        {"trailers past the bound", Answer{chunked, field, 4 * withinOneAnswer, "\r\n"}, false, false},
        {"a flood of trailers", Answer{chunked, field, flood, "\r\n"}, false, true},
        // Each answer within the bound, the two together past it.
        {"headers over a redirect", Answer{redirect, field, withinOneAnswer, "\r\n"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is fixed when the server is made, so each case gets a server of its own.
        TestSupport::RawHttpServer raw(c.answer);
        auto op = WebRequest::Get(raw.URL("/"), Quick());
        Await(*op);
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->Succeeded(), c.ok) << op->Error();
        if (c.ok) {
            EXPECT_EQ(op->Body(), "ok");
        } else {
            EXPECT_TRUE(op->Body().empty());
            // The error has to name this bound, so that a timeout or a broken connection does not
            // pass for it.
            EXPECT_NE(op->Error().find("bytes of headers and trailers"), std::string::npos) << op->Error();
        }
        // What the client took is bounded by the socket buffers, not by what the server had.
        if (c.cutShort) {
            // For a flood of 96 MB this allows up to about 24 MB. The smaller overflows of 48 KB
            // are not checked this way, as they may fit into the socket buffers whole before the
            // client hangs up.
            EXPECT_LT(raw.Sent(), c.answer.Size() / 4);
        }
    }
}

// One hop, where Quick allows two. The target is on a second server, so the redirect also changes
// the port.
TEST_F(WebRequestTest, ARedirectWithinTheLimitsIsFollowed) {
    TestSupport::LocalHttpServer other;
    other.Serve("/target", "arrived", "text/plain");
    server.Redirect("/hop", other.URL("/target"));
    auto op = WebRequest::Get(server.URL("/hop"), Quick());
    Await(*op);
    EXPECT_TRUE(op->Succeeded());
    EXPECT_EQ(op->Body(), "arrived");
    EXPECT_EQ(other.Hits("/target"), 1);
}

TEST_F(WebRequestTest, APictureArrivesDecodedAndARefusedOneFailsTheDownload) {
    // GetTexture needs a decoder behind ImageDecoder, and the hook is global, so the test installs
    // the one it relies on.
    Engine::SdlImageDecoder::Install();
    server.Serve("/ok.png", TestSupport::EncodePng(16, 8, 0x102030FFu), "image/png");
    server.Serve("/bomb.png", TestSupport::PngHeaderOnly(40000, 40000), "image/png");
    server.Serve("/text", "plain words", "text/plain");
    // The 16 x 8 picture fits easily, while 40000 x 40000 would mean 1.6 billion pixels against
    // 65536.
    const Engine::ImageLimits pictureLimits{256, 256, 256 * 256};
    const struct {
        const char* path;
        bool decoded;
    } cases[] = {{"/ok.png", true}, {"/bomb.png", false}, {"/text", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto op = WebRequest::GetTexture(server.URL(c.path), Quick(), pictureLimits);
        Await(*op);
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->Succeeded(), c.decoded) << op->Error();
        EXPECT_EQ(op->GetTexture() != nullptr, c.decoded);
        EXPECT_TRUE(op->Body().empty()) << "a picture download keeps its pixels, not its bytes";
        if (c.decoded) {
            EXPECT_EQ(op->GetTexture()->Width, 16);
            // The colour 0x102030FF is stored as the bytes 10, 20, 30, FF, so index 2 is the blue
            // of the first pixel.
            EXPECT_EQ(op->GetTexture()->Pixels[2], 0x30);
        } else {
            EXPECT_NE(op->Error().find("picture is refused"), std::string::npos);
        }
    }
}

TEST_F(WebRequestTest, AResultForAWorldThatIsGoneIsDropped) {
    TestSupport::SilentServer silent;
    WebRequestLimits limits = Quick();
    // The silent server gives no answer, so this limit is what ends the transfer, well inside the
    // 5 second wait below.
    limits.TimeoutSeconds = 1;
    auto op = WebRequest::Get(silent.URL("/x"), limits);
    // The download was started under the old world. The operation is held by a shared pointer and
    // can still be read after that world is gone.
    world.reset();
    world = std::make_unique<Engine::World>();
    TestSupport::StepUntil([this] { Step(); }, [] { return WebRequest::InFlight() == 0; }, 5.0);
    // A few more frames, so that a result delivered late would still be caught.
    Step(3);
    EXPECT_FALSE(op->IsDone()) << "the new world never hears of the old one's download";
}

TEST_F(WebRequestTest, CancelAllEndsTransfersThatWouldOtherwiseWait) {
    TestSupport::SilentServer silent;
    WebRequestLimits limits = Quick();
    // Far above the 5 seconds allowed below, so a quick end can come from CancelAll and not from
    // the time limit.
    limits.TimeoutSeconds = 60;
    auto op = WebRequest::Get(silent.URL("/x"), limits);
    EXPECT_EQ(WebRequest::InFlight(), 1);
    const auto start = std::chrono::steady_clock::now();
    WebRequest::CancelAll();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    // Read straight after the call without a Step: CancelAll returns when nothing is in flight any
    // more.
    EXPECT_EQ(WebRequest::InFlight(), 0);
}

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(WebRequestTest, AFileAddressIsReadOnlyWhenItIsABoundedRegularFileAndNeverBlocks) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-web-file");
    std::filesystem::create_directories(dir);
    // The space in the name lets the cases use both the escaped form, %20, and the raw one. The
    // temporary stream is closed at the end of the statement, so the text is on disk before a
    // request reads it.
    std::ofstream(dir / "config json") << "{\"a\":1}";
    // One byte over the bound, 1048577 in all.
    std::ofstream(dir / "big") << std::string(Quick().MaxBytes + 1, 'x');
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so a plain
    // open would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer will ever come
    const struct {
        std::string url;
        bool ok;
        const char* error;
    } cases[] = {
        {"file://" + (dir / "config%20json").string(), true, ""},
        {"file://localhost" + (dir / "config json").string(), true, ""},
        {"file://" + (dir / "fifo").string(), false, "not a regular file"},
        {"file://" + dir.string(), false, "not a regular file"},
        {"file://" + (dir / "big").string(), false, "larger than"},
        {"file://" + (dir / "absent").string(), false, "cannot open"},
        {"file://elsewhere" + (dir / "config json").string(), false, "not a local file"},
    };
    WebRequestLimits limits = Quick();
    // Has to be asked for: with the plain Quick limits a file address is refused as not allowed.
    limits.Protocols = "file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto start = std::chrono::steady_clock::now();
        auto op = WebRequest::Get(c.url, limits);
        Await(*op, 5.0);
        ASSERT_TRUE(op->IsDone());
        EXPECT_LT(SecondsSince(start), 2.0);
        EXPECT_EQ(op->Succeeded(), c.ok) << op->Error();
        // A file that was read counts as local, while a refused one reports false although its
        // path is on this machine too.
        EXPECT_EQ(op->FromLocalAddress(), c.ok);
        if (c.ok)
            EXPECT_EQ(op->Body(), "{\"a\":1}");
        else
            EXPECT_NE(op->Error().find(c.error), std::string::npos) << op->Error();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, OnlyAFewDownloadsRunAtOnceAndTheRestWaitTheirTurn) {
    TestSupport::SilentServer silent;
    WebRequestLimits hanging = Quick();
    // Long enough that the hanging downloads keep their threads busy until they are cancelled.
    hanging.TimeoutSeconds = 60;
    std::vector<std::shared_ptr<WebRequestOperation>> ops;
    for (int n = 0; n < 3 * WebRequest::MaxConcurrent; ++n) ops.push_back(WebRequest::Get(silent.URL("/x"), hanging));
    // InFlight counts the waiting downloads as well as the running ones, while Threads stays at
    // the cap.
    EXPECT_EQ(WebRequest::InFlight(), 3 * WebRequest::MaxConcurrent);
    EXPECT_EQ(WebRequest::Threads(), WebRequest::MaxConcurrent);
    // Cancelling drops the waiting ones too.
    server.Serve("/late", "late");
    auto late = WebRequest::Get(server.URL("/late"), Quick());
    WebRequest::CancelAll();
    EXPECT_EQ(WebRequest::Threads(), 0);
    // Asked again after the cancel, which left no threads: new ones must start for a new request.
    late = WebRequest::Get(server.URL("/late"), Quick());
    Await(*late);
    EXPECT_TRUE(late->Succeeded()) << late->Error();
    // More than the threads: each waiting one runs once a thread is free.
    for (int n = 0; n < 2 * WebRequest::MaxConcurrent; ++n)
        ops.push_back(WebRequest::Get(server.URL("/late"), Quick()));
    for (auto& op : ops) {
        // The list still holds the cancelled downloads from the silent server, so the address
        // picks out the ones to wait for.
        if (op->URL() != server.URL("/late")) continue;
        Await(*op);
        EXPECT_TRUE(op->Succeeded()) << op->Error();
    }
    EXPECT_LE(WebRequest::Threads(), WebRequest::MaxConcurrent);
}

TEST(WebRequestAddresses, LoopbackPrivateAndLinkLocalAddressesAreLocal) {
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.8.9.10", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"192.168.1.1", true},
        {"169.254.169.254", true},
        {"100.64.0.1", true},
        {"0.0.0.0", true},
        {"8.8.8.8", false},
        {"93.184.216.34", false},
        {"::1", true},
        {"fe80::1", true},
        {"fd12::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"2001:4860:4860::8888", false},
        {"::", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        sockaddr_in v4{};
        sockaddr_in6 v6{};
        // inet_pton returns 1 only for text it can read in the given family, so a failed IPv4 try
        // sends the case to IPv6.
        if (::inet_pton(AF_INET, c.address, &v4.sin_addr) == 1) {
            // The family tells IsLocalAddress which of the two structures is behind the pointer.
            v4.sin_family = AF_INET;
            EXPECT_EQ(WebRequest::IsLocalAddress(reinterpret_cast<const sockaddr*>(&v4)), c.local);
        } else {
            ASSERT_EQ(::inet_pton(AF_INET6, c.address, &v6.sin6_addr), 1);
            v6.sin6_family = AF_INET6;
            EXPECT_EQ(WebRequest::IsLocalAddress(reinterpret_cast<const sockaddr*>(&v6)), c.local);
        }
    }
}

TEST_F(WebRequestTest, ARedirectFromOutThereIntoThisMachineIsRefused) {
    TestSupport::LocalHttpServer inside;
    inside.Serve("/secret", "inside");
    // Both servers run on this machine, so their addresses cannot tell them apart. While this
    // object lives, the port of inside counts as local and server plays the part of the world
    // outside.
    const TestSupport::LocalAddressStandIn thisMachine(inside.Port());
    server.Redirect("/in", inside.URL("/secret"));
    server.Serve("/public", "public");
    server.Redirect("/on", server.URL("/public"));
    inside.Redirect("/out", server.URL("/public"));
    inside.Redirect("/next", inside.URL("/secret"));
    const struct {
        std::string url;
        bool localAllowed;
        std::string body;  // empty: refused
        bool fromLocal;
    } cases[] = {
        {server.URL("/in"), true, "", false},           // out there, then into this machine
        {server.URL("/on"), true, "public", false},     // out there, staying out there
        {inside.URL("/secret"), true, "inside", true},  // configured as local
        {inside.URL("/next"), true, "inside", true},    // local, redirected locally
        {inside.URL("/out"), true, "public", false},    // local, redirected out
        // Named by a document from out there: not even the first connection goes in.
        {inside.URL("/secret"), false, "", false},
        {inside.URL("/out"), false, "", false},
        {server.URL("/in"), false, "", false},
        {server.URL("/on"), false, "public", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + (c.localAllowed ? "" : " named from out there"));
        WebRequestLimits limits = Quick();
        limits.LocalAllowed = c.localAllowed;
        auto op = WebRequest::Get(c.url, limits);
        Await(*op);
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->Succeeded(), !c.body.empty()) << op->Error();
        if (c.body.empty())
            EXPECT_NE(op->Error().find("local or private"), std::string::npos) << op->Error();
        else
            EXPECT_EQ(op->Body(), c.body);
        // One hop out there is enough for false: /out starts on the local server but ends with the
        // public body.
        EXPECT_EQ(op->FromLocalAddress(), c.fromLocal);
    }
    // The two hits are the direct request and the one through /next, both with local addresses
    // allowed. The single hit on /out is likewise from its allowed case.
    EXPECT_EQ(inside.Hits("/secret"), 2) << "the refused connections never reached it";
    EXPECT_EQ(inside.Hits("/out"), 1);
}

// A decoder that takes its time, until the test lets it go.
std::atomic<bool> decodeStarted{false};
// The flags are shared between threads, hence atomic. They live outside the test body because the
// decoding thread is left behind on purpose and may touch them late.
std::atomic<bool> decodeReleased{false};
std::atomic<bool> decodeEnded{false};

TEST_F(WebRequestTest, ShutdownGivesASlowDecodeItsGraceAndLeavesWithoutIt) {
    decodeStarted = false;
    decodeReleased = false;
    decodeEnded = false;
    // Replaces the decoder with one that reports its start, waits for the release and then fails
    // with an error and no texture. The 20 second cap lets the thread end even if the test stops
    // before releasing it.
    Engine::ImageDecoder::SetHook([](std::string_view, Engine::ImageDecoder::Format, std::string& error) {
        decodeStarted = true;
        const auto start = std::chrono::steady_clock::now();
        while (!decodeReleased && SecondsSince(start) < 20.0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        error = "too slow";
        decodeEnded = true;
        return std::shared_ptr<Engine::Texture>();
    });
    server.Serve("/slow.png", TestSupport::EncodePng(4, 4, 0xFFFFFFFFu), "image/png");
    auto op = WebRequest::GetTexture(server.URL("/slow.png"), Quick(), {});
    const auto waitStart = std::chrono::steady_clock::now();
    while (!decodeStarted && SecondsSince(waitStart) < 10.0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The decode must be running before Shutdown is called, or the test would only see a transfer
    // being stopped.
    ASSERT_TRUE(decodeStarted);
    const auto start = std::chrono::steady_clock::now();
    // The result counts the threads that did not end within the grace of 100 ms, here the one
    // stuck in the decoder.
    EXPECT_EQ(WebRequest::Shutdown(std::chrono::milliseconds(100)), 1);
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_EQ(WebRequest::Threads(), 0) << "left behind, not waited for";
    // The thread left behind ends on its own; its result goes nowhere.
    decodeReleased = true;
    const auto endStart = std::chrono::steady_clock::now();
    while (!decodeEnded && SecondsSince(endStart) < 10.0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The flag is set just before the hook returns, so the thread gets a moment to finish what
    // follows the decode. The frames after it would then show a result that was delivered wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Step(3);
    EXPECT_FALSE(op->IsDone());
    // The hook is global and would otherwise stay in place for later tests.
    Engine::SdlImageDecoder::Install();
}

}  // namespace
