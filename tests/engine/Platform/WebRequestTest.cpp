#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Platform/WebRequest.h"
#include "tests/support/Downloads.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using Engine::WebRequest;
using Engine::WebRequestLimits;
using Engine::WebRequestOperation;

class WebRequestTest : public TestSupport::WorldTest {
protected:
    void TearDown() override {
        WebRequest::CancelAll();
        WorldTest::TearDown();
    }
    // Waits for the download; the real seconds it took.
    double Await(const WebRequestOperation& op, double seconds = 30.0) {
        return TestSupport::StepUntil([this] { Step(); }, [&] { return op.IsDone(); }, seconds);
    }
    static WebRequestLimits Quick() {
        WebRequestLimits limits;
        limits.TimeoutSeconds = 2;
        limits.ConnectTimeoutSeconds = 2;
        limits.MaxBytes = 1024 * 1024;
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
    EXPECT_FALSE(op->IsDone());
    Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded()) << op->Error();
    EXPECT_EQ(op->Body(), "hello there");
    EXPECT_EQ(op->StatusCode(), 200);
}

TEST_F(WebRequestTest, EveryBoundOnOutsideInputEndsTheDownloadWithAReason) {
    TestSupport::SilentServer silent;
    const struct {
        std::string url;
        const char* reason;  // a part of the error
    } cases[] = {
        {server.URL("/big"), "larger than"},
        {server.URL("/big-chunked"), "larger than"},
        {server.URL("/to-file"), "file"},
        {server.URL("/loop"), "redirects"},
        {server.URL("/missing"), "404"},
        {silent.URL("/never"), "imed out"},
        {"file:///etc/hostname", "not allowed"},
        {"ftp://127.0.0.1/x", "not allowed"},
        {"javascript:alert(1)", "not an address"},
        {"", "not an address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto op = WebRequest::Get(c.url, Quick());
        const double took = Await(*op);
        ASSERT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_TRUE(op->Body().empty());
        EXPECT_NE(op->Error().find(c.reason), std::string::npos) << op->Error();
        // The time limit holds, whatever the server does.
        EXPECT_LT(took, 10.0);
    }
    EXPECT_EQ(server.Hits("/to-file"), 1);
}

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
    Engine::SdlImageDecoder::Install();
    server.Serve("/ok.png", TestSupport::EncodePng(16, 8, 0x102030FFu), "image/png");
    server.Serve("/bomb.png", TestSupport::PngHeaderOnly(40000, 40000), "image/png");
    server.Serve("/text", "plain words", "text/plain");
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
            EXPECT_EQ(op->GetTexture()->Pixels[2], 0x30);
        } else {
            EXPECT_NE(op->Error().find("picture is refused"), std::string::npos);
        }
    }
}

TEST_F(WebRequestTest, AResultForAWorldThatIsGoneIsDropped) {
    TestSupport::SilentServer silent;
    WebRequestLimits limits = Quick();
    limits.TimeoutSeconds = 1;
    auto op = WebRequest::Get(silent.URL("/x"), limits);
    world.reset();
    world = std::make_unique<Engine::World>();
    TestSupport::StepUntil([this] { Step(); }, [] { return WebRequest::InFlight() == 0; }, 5.0);
    Step(3);
    EXPECT_FALSE(op->IsDone()) << "the new world never hears of the old one's download";
}

TEST_F(WebRequestTest, CancelAllEndsTransfersThatWouldOtherwiseWait) {
    TestSupport::SilentServer silent;
    WebRequestLimits limits = Quick();
    limits.TimeoutSeconds = 60;
    auto op = WebRequest::Get(silent.URL("/x"), limits);
    EXPECT_EQ(WebRequest::InFlight(), 1);
    const auto start = std::chrono::steady_clock::now();
    WebRequest::CancelAll();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(WebRequest::InFlight(), 0);
}

}  // namespace
