#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Render/Sprite.h"
#include "engine/Render/Texture.h"

namespace Engine {

// How large a picture from outside may be; a header that announces more is refused before anything is decoded.
struct ImageLimits {
    int MaxWidth = 2048;
    int MaxHeight = 2048;
    int64_t MaxPixels = 2048LL * 2048LL;
    // A JPEG's scans, counted before decoding: a progressive picture decodes once per scan, so a few hundred
    // thousand tiny scans take many seconds. Ours have a handful (baseline 1 to 3, progressive about 10).
    int MaxJpegScans = 100;
};

// Turns the bytes of a downloaded picture into pixels. The engine reads only the headers (the format and the size,
// to refuse oversized pictures early); the decoding itself is a backend's, installed as a hook at start-up.
// Only PNG and JPEG pictures are taken.
class ImageDecoder {
public:
    enum class Format { Png, Jpeg };
    struct Header {
        Format Kind;
        int Width;
        int Height;
    };
    // The format and size a picture's header announces; none when the bytes are neither PNG nor JPEG or the header
    // is cut short.
    static std::optional<Header> Peek(std::string_view bytes);
    // The number of scans of a JPEG, counted by walking its markers (and its entropy-coded data) up to the end of
    // the picture or until more than stopAfter are found.
    static int CountJpegScans(std::string_view bytes, int stopAfter);

    // Decodes bytes of the given format into exactly width x height pixels, or returns null and says why. Called
    // from download threads, so it must be safe to call from several threads at once.
    using Hook = std::function<std::shared_ptr<Texture>(std::string_view bytes, Format format, std::string& error)>;
    static void SetHook(Hook hook);
    static bool HasHook();

    // Any thread. The pixels, or null with the reason in error: not PNG or JPEG, over the limits, undecodable, or a
    // decoded size that differs from the header's.
    static std::shared_ptr<const Texture> Decode(std::string_view bytes, const ImageLimits& limits, std::string& error);

    // A sprite over decoded pixels, drawn at their size; name must be unique to the picture.
    static SpriteRef MakeSprite(std::shared_ptr<const Texture> pixels, std::string name);
};

}  // namespace Engine
