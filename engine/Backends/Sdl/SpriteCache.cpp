#include "engine/Backends/Sdl/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
using SdlDetail::SurfacePtr;
using SdlDetail::TexturePtr;

// Frames at one size after which a picture counts as still and gets its exact size.
constexpr int64_t settleFrames = 15;
// Upper bound in pixels for either side of a raster; larger requests are clamped to it.
constexpr int largestRaster = 4096;

// White at full alpha, in Pack's layout: the tint key of rasters that hold the picture's own
// colours.
constexpr uint32_t plainTint = 0xFFFFFFFFu;

// The fewest rows of a picture made ahead a band at a time (SpriteCache::WarmSlices).
constexpr int minimumBand = 8;

// Red goes in the top byte and alpha in the lowest, so this is not the ARGB order of the surfaces;
// Bake unpacks its factors in this same order.
uint32_t Pack(SDL_Color c) {
    return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

int Pixels(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, largestRaster);
}

// A renderer whose info cannot be read counts as accelerated.
bool SoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

namespace {
// Where attribute name stands in the tag text: its name's first character, and its quoted value's bounds
// (quotes excluded). A whole name only: preceded by white space, followed by '=' (spaces allowed around it).
struct AttributeSpan {
    size_t name = 0, valueBegin = 0, valueEnd = 0;
};
// Returns the first match with a complete quoted value. A hit that turns out to be part of another
// name, or has no quoted value, is passed over and the search goes on one character further.
std::optional<AttributeSpan> FindAttribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // Rejects the tail of a longer name, such as width within stroke-width. It also guarantees
        // that a character precedes the name, which WithoutAttribute relies on when it subtracts
        // 1.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return AttributeSpan{at, i + 1, end};
    }
    return std::nullopt;
}

// The value of attribute name in the tag text (between its quotes), or nothing.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    const std::optional<AttributeSpan> span = FindAttribute(tag, name);
    if (!span) return std::nullopt;
    return std::string(tag.substr(span->valueBegin, span->valueEnd - span->valueBegin));
}

// The tag text without attribute name (and its value).
std::string WithoutAttribute(std::string tag, std::string_view name) {
    // Erases from the white space before the name through the closing quote, so the neighbouring
    // attributes stay separated by their own white space.
    if (const std::optional<AttributeSpan> span = FindAttribute(tag, name))
        tag.erase(span->name - 1, span->valueEnd + 1 - (span->name - 1));
    return tag;
}

// True when the whole text is one positive number: 24 passes, while 24px, 50% and 0 do not. Only
// such a size can be copied into a viewBox as it stands.
bool IsPlainNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && v > 0.0;
}
}  // namespace

std::string SpriteCache::SizedSvg(std::string_view svg, int width, int height, int firstRow, int rows) {
    // A band cannot be cut from a document it cannot read.
    const auto unchanged = [&] { return rows >= 0 ? std::string() : std::string(svg); };
    size_t open = svg.find("<svg");
    while (open != std::string_view::npos && open + 4 < svg.size() &&
           !std::isspace(static_cast<unsigned char>(svg[open + 4])))
        open = svg.find("<svg", open + 4);
    if (open == std::string_view::npos) return unchanged();
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return unchanged();
    std::string tag(svg.substr(open, close - open));
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    if (!Attribute(tag, "viewBox")) {
        // The document's own size is its coordinate system; say so before the size changes.
        const auto w = Attribute(tag, "width");
        const auto h = Attribute(tag, "height");
        if (!w || !h || !IsPlainNumber(*w) || !IsPlainNumber(*h)) return unchanged();
        tag += " viewBox=\"0 0 " + *w + " " + *h + "\"";
    }
    if (rows >= 0) {
        // The rows' band of the viewBox, at the whole picture's scale.
        std::string box = *Attribute(tag, "viewBox");
        std::replace(box.begin(), box.end(), ',', ' ');
        double v[4];
        const char* at = box.c_str();
        for (double& value : v) {
            char* end = nullptr;
            value = std::strtod(at, &end);
            if (end == at) return {};
            at = end;
        }
        if (!(v[3] > 0.0) || height <= 0) return {};
        const double top = v[1] + v[3] * firstRow / height;
        const double tall = v[3] * rows / height;
        char text[128];
        std::snprintf(text, sizeof text, " viewBox=\"%.10g %.10g %.10g %.10g\"", v[0], top, v[2], tall);
        tag = WithoutAttribute(tag, "viewBox") + text;
        height = rows;
    }
    for (const char* name : {"width", "height", "preserveAspectRatio"}) tag = WithoutAttribute(tag, name);
    tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    if (selfClosing) tag += '/';
    std::string out;
    out.reserve(svg.size() + 64);
    out.append(svg.substr(0, open));
    out += tag;
    out.append(svg.substr(close));
    return out;
}

SpriteCache::SpriteCache(SDL_Renderer* r, AssetSource source) : renderer(r), assets(std::move(source)) {}

SpriteCache::~SpriteCache() {
    if (!warmer) return;
    {
        std::lock_guard lock(warmer->Lock);
        warmer->Stop = true;
    }
    warmer->Wake.notify_all();
    warmer->Thread.join();
}

int SpriteCache::BucketSize(float pixels) {
    // Written as a negation so that NaN also ends here, along with zero and negative sizes.
    if (!(pixels > 4.0f)) return 4;
    // The small subtractions here and below keep rounding noise from lifting an exact step to the
    // next: 64 stays 64.
    const float step = std::ceil(8.0f * std::log2(pixels) - 1e-4f);
    const int size = static_cast<int>(std::ceil(std::exp2(step / 8.0f) - 1e-3f));
    return std::clamp(std::max(size, static_cast<int>(std::ceil(pixels))), 1, largestRaster);
}

// Hashes the name, or the source path when the name is empty, with 32-bit FNV-1a, so a picture
// keeps the same colour from run to run.
Color SpriteCache::Placeholder(const Sprite& sprite) {
    uint32_t h = 2166136261u;
    for (unsigned char c : sprite.Name.empty() ? sprite.Source : sprite.Name) h = (h ^ c) * 16777619u;
    // Maps one hash byte to 0.45 through 1.0, which keeps the colour from being dark.
    auto channel = [&](int shift) { return 0.45f + 0.55f * static_cast<float>((h >> shift) & 0xFFu) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1.0f};
}

SpriteCache::Source& SpriteCache::SourceOf(const Sprite& sprite) {
    auto link = links.find(&sprite);
    // The address may be a later sprite's, or the sprite may hold new pixels under its old name.
    if (link != links.end() && link->second.SourcePath == sprite.Source &&
        link->second.Target->Pixels == sprite.Pixels) {
        link->second.LastUsed = lastFrame;
        return *link->second.Target;
    }
    if (sprite.Pixels) {
        // Kept apart from the content's pictures; new pixels under an old name replace the old rasters.
        Source& source = sources["#pixels:" + sprite.Source];
        if (source.Pixels != sprite.Pixels) {
            source = Source{};
            source.Pixels = sprite.Pixels;
            source.Looked = true;
        }
        links[&sprite] = SpriteLink{sprite.Source, &source, lastFrame};
        return source;
    }
    Source& source = sources[sprite.Source];
    if (!source.Looked) {
        source.Looked = true;
        if (assets) source.Bytes = assets(sprite.Source);
    }
    links[&sprite] = SpriteLink{sprite.Source, &source, lastFrame};
    return source;
}

SurfacePtr SpriteCache::RasteriseSvg(std::string_view svg, int width, int height, int firstRow, int rows) {
    const std::string sized = SizedSvg(svg, width, height, firstRow, rows);
    if (sized.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SurfacePtr raw(rw ? IMG_LoadSizedSVG_RW(rw, width, rows >= 0 ? rows : height) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (!raw) return nullptr;
    // One format everywhere, the one the software renderer blends fastest.
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfacePtr SpriteCache::RasteriseSource(Source& source, const std::string& path, int width, int height) {
    if (source.Pixels) return ScalePixels(source, path, width, height);
    if (!source.Bytes || source.Broken) return nullptr;
    SurfacePtr surface = RasteriseSvg(std::string_view(source.Bytes->data(), source.Bytes->size()), width, height);
    if (!surface) {
        source.Broken = true;
        Log::Warning("cannot rasterise '" + path + "': " + SDL_GetError());
        return nullptr;
    }
    ++rasterCount;
    return surface;
}

size_t SpriteCache::RasteriseGathered(int64_t frame) {
    gathering = false;
    const size_t count = wanted.size();
    if (count == 0) return 0;
    slicedFrame = frame;  // this frame's time goes to its own pictures, not to bands of later ones
    // Pictures from bytes are made off this thread; pixels made at run time, and the textures, on it.
    const auto work = [this](size_t first, size_t step) {
        for (size_t i = first; i < wanted.size(); i += step) {
            Wanted& w = wanted[i];
            if (!w.Target->Pixels && w.Target->Bytes)
                w.Surface =
                    RasteriseSvg(std::string_view(w.Target->Bytes->data(), w.Target->Bytes->size()), w.Width, w.Height);
        }
    };
#ifdef __EMSCRIPTEN__
    work(0, 1);  // the page has one thread
#else
    const size_t threads = std::min<size_t>({count, std::max(1u, std::thread::hardware_concurrency()), 4});
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t, threads);
    work(0, threads);
    for (std::thread& helper : helpers) helper.join();
#endif
    for (Wanted& w : wanted) {
        Source& source = *w.Target;
        if (Find(source, w.Width, w.Height, plainTint)) continue;  // noted twice
        if (!source.Pixels && !w.Surface) {
            if (!source.Broken) Log::Warning("cannot rasterise '" + *w.Path + "': " + SDL_GetError());
            source.Broken = true;
            continue;
        }
        if (w.Surface) ++rasterCount;
        SurfacePtr surface = w.Surface ? std::move(w.Surface) : RasteriseSource(source, *w.Path, w.Width, w.Height);
        if (surface) Keep(source, *w.Path, w.Width, w.Height, std::move(surface), frame);
    }
    wanted.clear();
    return count;
}

void SpriteCache::Warm(const Sprite& sprite, float width, float height) {
    const int w = Pixels(width);
    const int h = Pixels(height);
    Source& source = SourceOf(sprite);
    if (!source.Bytes || source.Broken || Find(source, w, h, plainTint)) return;
    const std::pair size{w, h};
    if (std::find(source.WarmAsked.begin(), source.WarmAsked.end(), size) != source.WarmAsked.end()) return;
    source.WarmAsked.push_back(size);
#ifndef __EMSCRIPTEN__
    if (!warmer) {
        warmer = std::make_unique<Warmer>();
        warmer->Thread = std::thread([this] { RunWarmer(); });
    }
    {
        std::lock_guard lock(warmer->Lock);
        warmer->Asked.push_back({&source, std::string_view(source.Bytes->data(), source.Bytes->size()), w, h, {}});
    }
    warmer->Wake.notify_one();
#else
    // The page has one thread: the raster is made a band of rows at a time over the frames (WarmSlices).
    slicing.push_back({&source, w, h, 0, {}});
#endif
}

void SpriteCache::WarmSlices(int64_t frame, double budgetMs) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    while (!slicing.empty()) {
        Slicing& job = slicing.front();
        Source& source = *job.Target;
        const double left = budgetMs - static_cast<double>(SDL_GetPerformanceCounter() - start) * tick;
        if (left <= 0.0) return;
        if (Find(source, job.Width, job.Height, plainTint)) {  // drawn meanwhile
            slicing.pop_front();
            continue;
        }
        if (!job.Surface)
            job.Surface.reset(SDL_CreateRGBSurfaceWithFormat(0, job.Width, job.Height, 32, SDL_PIXELFORMAT_ARGB8888));
        // As many rows as the time left allows, at the cost per row of the picture's last band; never fewer than
        // minimumBand, nor leaving fewer behind: a band of a row or two comes out unlike those rows of the whole.
        const int remaining = job.Height - job.NextRow;
        int rows = std::max(minimumBand, source.RowMs > 0.0 ? static_cast<int>(left / source.RowMs) : minimumBand);
        if (rows + minimumBand > remaining) rows = remaining;
        const uint64_t before = SDL_GetPerformanceCounter();
        SurfacePtr band = job.Surface ? RasteriseSvg(std::string_view(source.Bytes->data(), source.Bytes->size()),
                                                     job.Width, job.Height, job.NextRow, rows)
                                      : nullptr;
        if (!band) {  // a broken picture is found and told of when it is drawn
            slicing.pop_front();
            continue;
        }
        source.RowMs = static_cast<double>(SDL_GetPerformanceCounter() - before) * tick / rows;
        SDL_SetSurfaceBlendMode(band.get(), SDL_BLENDMODE_NONE);
        SDL_Rect to{0, job.NextRow, job.Width, rows};
        SDL_BlitSurface(band.get(), nullptr, job.Surface.get(), &to);
        job.NextRow += rows;
        if (job.NextRow < job.Height) continue;
        KeepWarmed(source, job.Surface.get(), job.Width, job.Height, frame);
        slicing.pop_front();
        return;  // the texture's upload is this frame's share
    }
}

void SpriteCache::KeepWarmed(Source& source, SDL_Surface* surface, int width, int height, int64_t frame) {
    ++warmedCount;
    source.Entries.push_back(MakeEntry(surface, width, height, plainTint, frame));
    if (!source.Entries.back().Texture)
        source.Entries.pop_back();
    else
        source.Entries.back().Warmed = true;
}

void SpriteCache::RunWarmer() {
    std::unique_lock lock(warmer->Lock);
    for (;;) {
        warmer->Wake.wait(lock, [this] { return warmer->Stop || !warmer->Asked.empty(); });
        if (warmer->Stop) return;
        WarmJob job = std::move(warmer->Asked.front());
        warmer->Asked.pop_front();
        warmer->Busy = true;
        lock.unlock();
        job.Surface = RasteriseSvg(job.Svg, job.Width, job.Height);
        lock.lock();
        warmer->Busy = false;
        warmer->Done.push_back(std::move(job));
        warmer->Wake.notify_all();
    }
}

void SpriteCache::FinishWarming() {
    while (!slicing.empty()) WarmSlices(lastFrame, 1e9);
    if (!warmer) return;
    std::unique_lock lock(warmer->Lock);
    warmer->Wake.wait(lock, [this] { return warmer->Asked.empty() && !warmer->Busy; });
}

void SpriteCache::TakeWarmed(int64_t frame) {
    // Bands only in a frame that makes no picture of its own, once a frame.
    if (!slicing.empty() && wanted.empty() && slicedFrame != frame) {
        slicedFrame = frame;
        WarmSlices(frame, sliceBudgetMs);
    }
    if (!warmer) return;
    std::vector<WarmJob> done;
    {
        std::lock_guard lock(warmer->Lock);
        if (warmer->Done.empty()) return;
        done.swap(warmer->Done);
    }
    for (WarmJob& job : done) {
        Source& source = *job.Target;
        // A broken picture is found and told of when it is drawn.
        if (!job.Surface || Find(source, job.Width, job.Height, plainTint)) continue;
        KeepWarmed(source, job.Surface.get(), job.Width, job.Height, frame);
    }
}

SpriteCache::Entry SpriteCache::MakeEntry(SDL_Surface* surface, int width, int height, uint32_t tint, int64_t frame) {
    const bool software = SoftwareRenderer(renderer);
    TexturePtr texture(SdlDetail::TextureOf(renderer, surface, software));
    if (texture) {
        SdlDetail::GiveSerial(texture.get());
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // Linear filtering costs the software renderer a temporary surface per scaled draw; it draws still
        // pictures at their exact size anyway.
        SDL_SetTextureScaleMode(texture.get(), software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return Entry{width, height, tint, surface->w, surface->h, std::move(texture), frame, OpaqueCore(surface)};
}

// The result normally has the requested size, but if both ways of scaling fail it is the picture
// at its own size. Callers therefore record the surface's real dimensions beside the requested
// ones.
SurfacePtr SpriteCache::ScalePixels(Source& source, const std::string& path, int width, int height) {
    const Texture& t = *source.Pixels;
    if (source.Broken || t.Width <= 0 || t.Height <= 0 ||
        t.Pixels.size() != static_cast<size_t>(t.Width) * static_cast<size_t>(t.Height) * 4)
        return nullptr;
    // This surface only borrows the texture's pixels, which are read and not written; the
    // conversion below makes a copy that can outlive it.
    SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.Pixels.data()), t.Width, t.Height, 32,
                                                       t.Width * 4, SDL_PIXELFORMAT_RGBA32));
    SurfacePtr native(view ? SDL_ConvertSurfaceFormat(view.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    if (!native) {
        source.Broken = true;
        Log::Warning("cannot use the picture '" + path + "': " + SDL_GetError());
        return nullptr;
    }
    ++rasterCount;
    if (native->w == width && native->h == height) return native;
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_SoftStretchLinear(native.get(), nullptr, scaled.get(), nullptr) != 0) {
        // Nearest neighbours where the smooth stretch is not to be had.
        if (!scaled || SDL_BlitScaled(native.get(), nullptr, scaled.get(), nullptr) != 0) return native;
    }
    return scaled;
}

SurfacePtr SpriteCache::Rasterise(const Sprite& sprite, int width, int height) {
    return RasteriseSource(SourceOf(sprite), sprite.Source, std::clamp(width, 1, largestRaster),
                           std::clamp(height, 1, largestRaster));
}

SDL_Surface* SpriteCache::InlineRaster(const Sprite& sprite, int width, int height) {
    Source& source = SourceOf(sprite);
    for (Inline& kept : source.Inlines)
        if (kept.Width == width && kept.Height == height) {
            kept.LastUsed = lastFrame;
            return kept.Surface.get();
        }
    SurfacePtr surface = Rasterise(sprite, width, height);
    if (!surface) return nullptr;
    SDL_Surface* made = surface.get();
    source.Inlines.push_back({width, height, std::move(surface), lastFrame});
    return made;
}

namespace {
bool AllOpaque(const SDL_Surface* surface, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((row[x] >> 24) != 0xFFu) return false;
    }
    return true;
}
}  // namespace

// The renderer draws nothing that such a rectangle hides. Pictures are mostly opaque panels with rounded or soft
// edges: the cross of opaque pixels through the centre, pulled in from its ends until all inside is opaque.
SDL_Rect SpriteCache::OpaqueCore(SDL_Surface* surface) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || surface->w < 8 || surface->h < 8) return {};
    if (SDL_LockSurface(surface) != 0) return {};
    const auto alphaAt = [surface](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface->pitch);
        return row[x] >> 24;
    };
    const int cx = surface->w / 2;
    const int cy = surface->h / 2;
    SDL_Rect core{};
    // Without an opaque centre there is no cross to start from, and the empty rectangle is
    // returned.
    if (alphaAt(cx, cy) == 0xFFu) {
        int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
        while (x0 > 0 && alphaAt(x0 - 1, cy) == 0xFFu) --x0;
        while (x1 + 1 < surface->w && alphaAt(x1 + 1, cy) == 0xFFu) ++x1;
        while (y0 > 0 && alphaAt(cx, y0 - 1) == 0xFFu) --y0;
        while (y1 + 1 < surface->h && alphaAt(cx, y1 + 1) == 0xFFu) ++y1;
        const int w = x1 - x0 + 1;
        const int h = y1 - y0 + 1;
        // Tries insets 0, 1, 2, 4, 8 and so on, so only a few scans are needed, at the price of a
        // core that may be smaller than possible. A 100 by 40 panel with corners of radius 10
        // fails at 0, 1 and 2 and passes at 4, giving 92 by 32.
        for (int inset = 0; 2 * inset < std::min(w, h); inset = inset == 0 ? 1 : inset * 2) {
            const SDL_Rect r{x0 + inset, y0 + inset, w - 2 * inset, h - 2 * inset};
            if (AllOpaque(surface, r)) {
                core = r;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return core;
}

// Matches on the requested size, not the texture's, so a raster that came out in another size is
// still found.
const SpriteCache::Entry* SpriteCache::Find(const Source& source, int width, int height, uint32_t tint) const {
    for (const Entry& e : source.Entries)
        if (e.Width == width && e.Height == height && e.Tint == tint) return &e;
    return nullptr;
}

// Counts the consecutive frames, this one included, in which the size and tint were asked for.
// First asked in frame 10 and in each one since, it returns 15 in frame 24.
int64_t SpriteCache::SteadyFrames(Source& source, int width, int height, uint32_t tint, int64_t frame) {
    // A request missing from the previous frame is forgotten, so its count starts again at 1.
    std::erase_if(source.Requests, [frame](const Request& r) { return r.Last < frame - 1; });
    for (Request& r : source.Requests)
        if (r.Width == width && r.Height == height && r.Tint == tint) {
            r.Last = frame;
            return frame - r.First + 1;
        }
    source.Requests.push_back({width, height, tint, frame, frame});
    return 1;
}

SurfacePtr SpriteCache::PixelsOf(const Entry& e) {
    void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(e.Texture.get(), &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockTexture(e.Texture.get(), nullptr, &pixels, &pitch) != 0)
        return nullptr;
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, e.TextureWidth, e.TextureHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (copy) {
        for (int y = 0; y < e.TextureHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                        static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
                        static_cast<size_t>(e.TextureWidth) * 4);
    }
    SDL_UnlockTexture(e.Texture.get());
    return copy;
}

SpriteCache::Raster SpriteCache::Bake(Source& source, const std::string& path, int width, int height, uint32_t tint,
                                      int64_t frame) {
    // The plain raster of the size, when there is one, has the very pixels a new one would.
    const Entry* plain = Find(source, width, height, plainTint);
    SurfacePtr surface = plain ? PixelsOf(*plain) : nullptr;
    if (!surface) surface = RasteriseSource(source, path, width, height);
    if (!surface || SDL_LockSurface(surface.get()) != 0) return {};
    const uint32_t factor[4] = {tint >> 24, (tint >> 16) & 0xFFu, (tint >> 8) & 0xFFu, tint & 0xFFu};
    // ARGB8888: as the renderer's modulation does, each channel times the tint's, over 255.
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = (p >> 24) * factor[3] / 255;
            const uint32_t r = ((p >> 16) & 0xFFu) * factor[0] / 255;
            const uint32_t g = ((p >> 8) & 0xFFu) * factor[1] / 255;
            const uint32_t b = (p & 0xFFu) * factor[2] / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(surface.get());
    Entry made = MakeEntry(surface.get(), width, height, tint, frame);
    if (!made.Texture) return {};
    source.Entries.push_back(std::move(made));
    const Entry& e = source.Entries.back();
    return {e.Texture.get(), e.TextureWidth, e.TextureHeight, true, e.Opaque};
}

SpriteCache::Raster SpriteCache::Get(const Sprite& sprite, float width, float height, int64_t frame,
                                     SDL_Color tintColour, float fullWidth, float fullHeight) {
    const int w = Pixels(width);
    const int h = Pixels(height);
    // Scaling while changing (the page) keeps its own rule: its first raster at the size drawn, the cheaper one in
    // a frame where nothing could be made ahead.
    const int fw = scaleWhileChanging ? w : std::max(w, Pixels(fullWidth));
    const int fh = scaleWhileChanging ? h : std::max(h, Pixels(fullHeight));
    lastFrame = std::max(lastFrame, frame);
    Source& source = SourceOf(sprite);
    if ((!source.Bytes && !source.Pixels) || source.Broken) return {nullptr, w, h};

    auto use = [frame](const Entry& e) {
        const_cast<Entry&>(e).LastUsed = frame;
        return Raster{e.Texture.get(), e.TextureWidth, e.TextureHeight, e.Tint != plainTint, e.Opaque};
    };
    const uint32_t tint = Pack(tintColour);
    const int64_t steady = SteadyFrames(source, w, h, tint, frame);
    if (tint != plainTint) {
        if (const Entry* baked = Find(source, w, h, tint)) return use(*baked);
        // Only a software renderer gains by it; a GPU modulates for free.
        if (steady >= settleFrames && SoftwareRenderer(renderer)) {
            if (const Raster baked = Bake(source, sprite.Source, w, h, tint, frame); baked.Texture) return baked;
        }
    }
    if (const Entry* exact = Find(source, w, h, plainTint)) return use(*exact);

    int rw = w;
    int rh = h;
    if (!source.Entries.empty() && steady < settleFrames && scaleWhileChanging) {
        const Entry* best = nullptr;  // the smallest plain raster at least as large
        const Entry* largest = nullptr;
        for (const Entry& e : source.Entries) {
            if (e.Tint != plainTint) continue;
            if (e.Width >= w && e.Height >= h && (!best || e.Width * e.Height < best->Width * best->Height)) best = &e;
            if (!largest || e.Width * e.Height > largest->Width * largest->Height) largest = &e;
        }
        // Scaled up at most twice: a tween from nearly nothing rasterises a few sizes on the way, not a blur.
        if (!best && largest && 2 * largest->Width >= w && 2 * largest->Height >= h) best = largest;
        if (best) return use(*best);
    }
    if (steady < settleFrames && (fw > w || fh > h)) {
        // On its way to or from its full size: drawn from the raster of that size at most, made at that size.
        rw = fw;
        rh = fh;
    }
    if (!source.Entries.empty() && steady < settleFrames) {
        rw = std::max(rw, BucketSize(width));
        rh = std::max(rh, BucketSize(height));
        // Any raster between the drawn size and its bucket (or full size) serves as well as the bucket's own.
        const Entry* best = nullptr;
        for (const Entry& e : source.Entries)
            if (e.Tint == plainTint && e.Width >= w && e.Width <= rw && e.Height >= h && e.Height <= rh &&
                (!best || e.Width * e.Height < best->Width * best->Height))
                best = &e;
        if (best) return use(*best);
        if (fw > w || fh > h) {
            rw = fw;
            rh = fh;
        }
    }

    if (gathering) {
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const Wanted& x) { return x.Target == &source && x.Width == rw && x.Height == rh; }))
            wanted.push_back({&source, &sprite.Source, rw, rh, nullptr});
        return {nullptr, w, h};
    }
    SurfacePtr surface = RasteriseSource(source, sprite.Source, rw, rh);
    if (!surface) return {nullptr, w, h};
    const Raster kept = Keep(source, sprite.Source, rw, rh, std::move(surface), frame);
    return kept.Texture ? kept : Raster{nullptr, w, h};
}

SpriteCache::Raster SpriteCache::Keep(Source& source, const std::string& path, int width, int height,
                                      SurfacePtr surface, int64_t frame) {
    Entry made = MakeEntry(surface.get(), width, height, plainTint, frame);
    if (!made.Texture) {
        Log::Warning("cannot make a texture for '" + path + "': " + SDL_GetError());
        return {};
    }
    source.Entries.push_back(std::move(made));
    const Entry& e = source.Entries.back();
    return {e.Texture.get(), e.TextureWidth, e.TextureHeight, false, e.Opaque};
}

void SpriteCache::Evict(int64_t oldestKept, bool keepWarmed) {
    for (auto& [path, source] : sources) {
        std::erase_if(source.Entries, [oldestKept, keepWarmed](const Entry& e) {
            return e.LastUsed < oldestKept && !(keepWarmed && e.Warmed);
        });
        std::erase_if(source.Inlines, [oldestKept](const Inline& kept) { return kept.LastUsed < oldestKept; });
    }
    // A picture made at run time (each download is a new one) goes with its last raster, pixels and all; a
    // content picture keeps only where its bytes are. Links are only a shortcut to a picture, and a sprite's
    // address is all they know of it: those of sprites not drawn lately go too.
    const auto forgotten = [](const Source& s) { return s.Pixels && s.Entries.empty() && s.Inlines.empty(); };
    std::erase_if(
        links, [&](const auto& link) { return link.second.LastUsed < oldestKept || forgotten(*link.second.Target); });
    std::erase_if(sources, [&](const auto& source) { return forgotten(source.second); });
}

void SpriteCache::Clear() {
    for (auto& [path, source] : sources) {
        source.Entries.clear();
        source.Inlines.clear();
    }
}

void SpriteCache::Uses(std::vector<TextureBudget::Use>& out) const {
    for (const auto& [path, source] : sources)
        for (const Entry& e : source.Entries)
            out.push_back({e.LastUsed, TextureBudget::BytesOf(e.TextureWidth, e.TextureHeight)});
}

size_t SpriteCache::Bytes(int64_t before) const {
    size_t bytes = 0;
    for (const auto& [path, source] : sources)
        for (const Entry& e : source.Entries)
            if (e.LastUsed < before) bytes += TextureBudget::BytesOf(e.TextureWidth, e.TextureHeight);
    return bytes;
}

size_t SpriteCache::CachedRasters() const {
    size_t n = 0;
    for (const auto& [path, source] : sources) n += source.Entries.size();
    return n;
}

}  // namespace Engine
