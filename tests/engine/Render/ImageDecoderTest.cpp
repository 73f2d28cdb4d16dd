/*
 * Feeds whole, cut and forged pictures to the decoder front end and checks what is refused and at
 * which stage. Decode looks at the header and the limits first, then passes the bytes to an
 * installed hook, and finally compares the hook's picture with the header. Several tests swap that
 * hook for a counting or lying one to tell the stages apart, and the fixture puts the SDL decoder
 * back around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Render/ImageDecoder.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using Engine::ImageDecoder;
using Engine::ImageLimits;

// A JPEG's first segments up to its frame header (SOF0) of width x height; the picture data itself is absent.
std::string JpegHeader(int width, int height) {
    // The pieces are built with explicit lengths because they contain zero bytes, at which a plain
    // C string would end.
    std::string j("\xFF\xD8", 2);
    j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);  // APP0
    j += std::string("\xFF\xC0\x00\x11\x08", 5);
    // The height comes before the width, high byte first: 480 becomes 01 E0 and 640 becomes 02 80.
    j.push_back(static_cast<char>(height >> 8));
    j.push_back(static_cast<char>(height & 0xFF));
    j.push_back(static_cast<char>(width >> 8));
    j.push_back(static_cast<char>(width & 0xFF));
    j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return j;
}

class ImageDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::SdlImageDecoder::Install(); }
    // Hooks set by the tests capture locals by reference, so they must not stay installed once the
    // test body has returned.
    void TearDown() override { Engine::SdlImageDecoder::Install(); }
};

TEST_F(ImageDecoderTest, HeadersTellTheFormatAndSizeOrNothing) {
    const std::string png = TestSupport::EncodePng(3, 2, 0xFF0000FFu);
    // The cuts fall right before a needed field: 20 bytes of the PNG end after its width, and 25
    // bytes of the JPEG (2 + 18 + 5) end before its height. A zero side is refused, and so is a
    // scan that starts before any frame header.
    const struct {
        std::string bytes;
        std::optional<ImageDecoder::Format> format;
        int width;
        int height;
    } cases[] = {
        {png, ImageDecoder::Format::Png, 3, 2},
        {TestSupport::PngHeaderOnly(30000, 30000), ImageDecoder::Format::Png, 30000, 30000},
        {JpegHeader(640, 480), ImageDecoder::Format::Jpeg, 640, 480},
        {png.substr(0, 20), std::nullopt, 0, 0},
        {JpegHeader(640, 480).substr(0, 25), std::nullopt, 0, 0},
        {"GIF89a\x01\x00\x01\x00", std::nullopt, 0, 0},
        {"<svg/>", std::nullopt, 0, 0},
        {"", std::nullopt, 0, 0},
        {TestSupport::PngHeaderOnly(0, 5), std::nullopt, 0, 0},
        {std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        // The size names the case, since the bytes themselves are not printable.
        SCOPED_TRACE(c.bytes.size());
        const auto header = ImageDecoder::Peek(c.bytes);
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (!header) continue;
        EXPECT_EQ(header->Kind, *c.format);
        EXPECT_EQ(header->Width, c.width);
        EXPECT_EQ(header->Height, c.height);
    }
}

TEST_F(ImageDecoderTest, APictureDecodesToItsPixels) {
    std::string error;
    auto pixels = ImageDecoder::Decode(TestSupport::EncodePng(4, 3, 0x11AA33FFu), {}, error);
    ASSERT_NE(pixels, nullptr) << error;
    EXPECT_EQ(pixels->Width, 4);
    EXPECT_EQ(pixels->Height, 3);
    // Four bytes a pixel in the order red, green, blue, alpha, with no padding: 48 in all.
    ASSERT_EQ(pixels->Pixels.size(), 4u * 3u * 4u);
    EXPECT_EQ(pixels->Pixels[0], 0x11);
    EXPECT_EQ(pixels->Pixels[1], 0xAA);
    EXPECT_EQ(pixels->Pixels[2], 0x33);
    EXPECT_EQ(pixels->Pixels[3], 0xFF);
    auto sprite = ImageDecoder::MakeSprite(pixels, "shot#1");
    EXPECT_EQ(sprite->Size.x, 4.0f);
    // The sprite holds the same texture object, not a copy.
    EXPECT_EQ(sprite->Pixels, pixels);
}

TEST_F(ImageDecoderTest, OversizedOrBrokenPicturesAreRefusedBeforeOrByTheDecoder) {
    int decoderCalls = 0;
    // The third limit is a pixel count of 3072. A 64 x 64 picture has 4096 and fails on it alone,
    // while 65 x 10 has just 650 and fails on its width.
    const ImageLimits limits{64, 64, 64 * 48};
    std::string broken = TestSupport::EncodePng(8, 8, 0xFFFFFFFFu);
    // The header at the front stays whole, so the early checks pass and the decoder itself has to
    // notice the loss.
    broken.resize(broken.size() - 20);  // the picture data cut short
    const struct {
        std::string bytes;
        bool reachesDecoder;
    } cases[] = {
        {TestSupport::PngHeaderOnly(30000, 30000), false},  // a decompression bomb's header
        {TestSupport::PngHeaderOnly(65, 10), false},
        {TestSupport::PngHeaderOnly(64, 64), false},  // within each side, over the pixel count
        {"not a picture at all", false},
        {JpegHeader(32, 32), true},  // the header is fine, the data is missing
        {broken, true},
    };
    // SDL_image behind a counter.
    ImageDecoder::SetHook([&decoderCalls](std::string_view bytes, ImageDecoder::Format format, std::string& e) {
        // The count shows who refused: 0 means the header or the limits did, 1 means the decoder
        // did. A null result alone would not tell.
        ++decoderCalls;
        return Engine::SdlImageDecoder::Decode(bytes, format, e);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        decoderCalls = 0;
        std::string error;
        EXPECT_EQ(ImageDecoder::Decode(c.bytes, limits, error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(decoderCalls, c.reachesDecoder ? 1 : 0) << error;
    }
}

// A JPEG header followed by scans: each a start-of-scan segment and a few coded bytes with a stuffed 0xFF and a
// restart marker in them, as a progressive picture with many tiny scans has.
std::string JpegWithScans(int scans) {
    std::string j = JpegHeader(32, 32);
    for (int n = 0; n < scans; ++n) {
        j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
        // The stuffed 0xFF and the restart marker belong to the coded data, so a counter must step
        // over both without ending the scan or counting another.
        j += std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
    }
    return j + "\xFF\xD9";
}

TEST_F(ImageDecoderTest, AJpegWithTooManyScansIsRefusedBeforeDecoding) {
    EXPECT_EQ(ImageDecoder::CountJpegScans(JpegWithScans(0), 100), 0);
    EXPECT_EQ(ImageDecoder::CountJpegScans(JpegWithScans(7), 100), 7);
    // 101 is enough to know that the bound of 100 is broken, so the work stays limited however
    // many scans follow.
    EXPECT_EQ(ImageDecoder::CountJpegScans(JpegWithScans(5000), 100), 101) << "stops once past the bound";
    int decoderCalls = 0;
    ImageDecoder::SetHook([&decoderCalls](std::string_view, ImageDecoder::Format, std::string&) {
        ++decoderCalls;
        return std::shared_ptr<Engine::Texture>();
    });
    const ImageLimits limits;
    std::string error;
    EXPECT_EQ(ImageDecoder::Decode(JpegWithScans(limits.MaxJpegScans + 1), limits, error), nullptr);
    EXPECT_NE(error.find("scans"), std::string::npos) << error;
    EXPECT_EQ(decoderCalls, 0);
    // The result is ignored because this hook returns null anyway; what matters is that exactly
    // MaxJpegScans still gets through.
    ImageDecoder::Decode(JpegWithScans(limits.MaxJpegScans), limits, error);
    EXPECT_EQ(decoderCalls, 1) << "within the bound it is the decoder's";
}

TEST_F(ImageDecoderTest, ADecoderThatReadsAnotherSizeThanTheHeaderSaysIsRefused) {
    ImageDecoder::SetHook([](std::string_view, ImageDecoder::Format, std::string&) {
        auto t = std::make_shared<Engine::Texture>();
        t->Width = 5000;
        t->Height = 5000;
        // Only 4 bytes back a claimed 5000 x 5000, so code that believed the size would read far
        // past the end. The header says 2 x 2, and the mismatch is the reason reported.
        t->Pixels.assign(4, 0);
        return t;
    });
    std::string error;
    EXPECT_EQ(ImageDecoder::Decode(TestSupport::EncodePng(2, 2, 0xFFFFFFFFu), {}, error), nullptr);
    EXPECT_NE(error.find("header"), std::string::npos);
    // With no hook at all a sound picture is refused with a reason of its own. TearDown installs
    // the SDL decoder again.
    ImageDecoder::SetHook(nullptr);
    EXPECT_EQ(ImageDecoder::Decode(TestSupport::EncodePng(2, 2, 0xFFFFFFFFu), {}, error), nullptr);
    EXPECT_NE(error.find("no picture decoder"), std::string::npos);
}

}  // namespace
