/*
 * Checks a downloaded picture from its bytes alone, then hands it to the installed decoder. Decode
 * runs the cheap tests first: format and size from the header, then the scan count for a JPEG, and
 * only then the hook, whose result is checked against the header. The hook is the one piece of
 * shared state, guarded by a mutex, so downloads can decode while the main thread replaces it.
 */
#include "engine/Render/ImageDecoder.h"

#include <cstring>
#include <mutex>

namespace Engine {

namespace {
// Set on the main thread, called from download threads too.
std::mutex hookMutex;
// Touch the result only while holding hookMutex.
ImageDecoder::Hook& TheHook() {
    static ImageDecoder::Hook hook;
    return hook;
}

// Returns a copy, so the lock is not held during a decode and a SetHook meanwhile cannot pull the
// function away from under it.
ImageDecoder::Hook CurrentHook() {
    std::lock_guard lock(hookMutex);
    return TheHook();
}

// Each byte goes through unsigned char first, or one of 0x80 and above could sign-extend over its
// neighbours. The caller makes sure that four bytes are there.
uint32_t Big32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
uint16_t Big16(std::string_view b, size_t at) {
    return static_cast<uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}

std::optional<ImageDecoder::Header> PeekPng(std::string_view b) {
    // The signature, then the IHDR chunk first of all: length, type, width, height.
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (8), chunk length (4), type (4), width (4) and height (4).
    if (b.size() < 24 || std::memcmp(b.data(), signature, 8) != 0 || b.substr(12, 4) != "IHDR") return std::nullopt;
    const uint32_t w = Big32(b, 16);
    const uint32_t h = Big32(b, 20);
    // A side above the int range would turn negative in the cast below and pass the size limits.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return std::nullopt;
    return ImageDecoder::Header{ImageDecoder::Format::Png, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageDecoder::Header> PeekJpeg(std::string_view b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return std::nullopt;
    size_t at = 2;
    // Walk the marker segments up to the first start of frame, which holds the size.
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // One byte only, since the next 0xFF may be the one that begins the marker.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan data before any frame
        const uint16_t length = Big16(b, at + 2);
        if (length < 2) return std::nullopt;
        // 0xC4, 0xC8 and 0xCC lie in the frame range but are not frames, so their bytes must not
        // be read as a size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker (2), length (2), precision (1), height (2) and width (2) make 9 bytes; the
            // length counts itself but not the marker, hence 7. Height comes before width.
            if (at + 9 > b.size() || length < 7) return std::nullopt;
            const int h = Big16(b, at + 5);
            const int w = Big16(b, at + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return ImageDecoder::Header{ImageDecoder::Format::Jpeg, w, h};
        }
        // A length of 16 moves 18 bytes on, because the marker is not counted in it.
        at += 2 + static_cast<size_t>(length);
    }
    return std::nullopt;
}
}  // namespace

std::optional<ImageDecoder::Header> ImageDecoder::Peek(std::string_view bytes) {
    if (auto png = PeekPng(bytes)) return png;
    return PeekJpeg(bytes);
}

// Unlike PeekJpeg this steps over stray bytes instead of giving up, and it does not check the
// signature. The result can reach stopAfter + 1, which is how a caller learns that there are too
// many: with 100 the walk ends at 101.
int ImageDecoder::CountJpegScans(std::string_view b, int stopAfter) {
    int scans = 0;
    size_t at = 2;
    while (at + 2 <= b.size() && scans <= stopAfter) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) {
            ++at;  // not at a marker: look for the next one
            continue;
        }
        const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) break;
        if (at + 4 > b.size()) break;
        const uint16_t length = Big16(b, at + 2);
        if (length < 2) break;
        // For a scan this skips just its header; the coded data after it has no length and is
        // walked byte by byte below.
        at += 2 + static_cast<size_t>(length);
        if (marker != 0xDA) continue;
        ++scans;
        // The scan's coded data runs to the next marker; a 0xFF in it is followed by a zero (stuffing) or a
        // restart marker.
        while (at + 1 < b.size()) {
            if (static_cast<unsigned char>(b[at]) == 0xFF) {
                const unsigned char next = static_cast<unsigned char>(b[at + 1]);
                // Stops with at on the marker itself, so the outer loop reads it next.
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
            }
            ++at;
        }
    }
    return scans;
}

void ImageDecoder::SetHook(Hook hook) {
    std::lock_guard lock(hookMutex);
    TheHook() = std::move(hook);
}
bool ImageDecoder::HasHook() {
    return static_cast<bool>(CurrentHook());
}

// On failure returns null with the reason in error.
std::shared_ptr<const Texture> ImageDecoder::Decode(std::string_view bytes, const ImageLimits& limits,
                                                    std::string& error) {
    const std::optional<Header> header = Peek(bytes);
    if (!header) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    // The product is taken in 64 bits, since 65535 x 65535 does not fit a 32-bit int.
    if (header->Width > limits.MaxWidth || header->Height > limits.MaxHeight ||
        static_cast<int64_t>(header->Width) * header->Height > limits.MaxPixels) {
        error = "the picture is " + std::to_string(header->Width) + "x" + std::to_string(header->Height) +
                " pixels, more than the " + std::to_string(limits.MaxWidth) + "x" + std::to_string(limits.MaxHeight) +
                " allowed";
        return nullptr;
    }
    if (header->Kind == Format::Jpeg) {
        if (const int scans = CountJpegScans(bytes, limits.MaxJpegScans); scans > limits.MaxJpegScans) {
            error = "the picture has more than " + std::to_string(limits.MaxJpegScans) + " scans";
            return nullptr;
        }
    }
    const Hook hook = CurrentHook();
    if (!hook) {
        error = "no picture decoder is installed";
        return nullptr;
    }
    // Runs outside the lock, so several threads may be in the hook at once.
    std::shared_ptr<Texture> pixels = hook(bytes, header->Kind, error);
    if (!pixels) {
        // The hook's own reason is kept when it gives one.
        if (error.empty()) error = "the picture does not decode";
        return nullptr;
    }
    // The decoder must have read the picture the header announced, nothing larger.
    if (pixels->Width != header->Width || pixels->Height != header->Height ||
        pixels->Pixels.size() != static_cast<size_t>(pixels->Width) * static_cast<size_t>(pixels->Height) * 4) {
        error = "the decoded picture does not match its header";
        return nullptr;
    }
    return pixels;
}

SpriteRef ImageDecoder::MakeSprite(std::shared_ptr<const Texture> pixels, std::string name) {
    if (!pixels) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Copied here because the next line moves the name away; the size is likewise read before the
    // pixels are moved.
    sprite->Name = name;
    sprite->Source = std::move(name);
    sprite->Size = Vector2(static_cast<float>(pixels->Width), static_cast<float>(pixels->Height));
    sprite->Pixels = std::move(pixels);
    return sprite;
}

}  // namespace Engine
