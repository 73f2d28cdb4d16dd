#include "engine/Backends/Sdl/TurnedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace Engine {

namespace {
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameTurn(const TurnedPictures::Turn& a, const TurnedPictures::Turn& b) {
    return a.Serial == b.Serial && SameRect(a.Src, b.Src) && a.Dst.x == b.Dst.x && a.Dst.y == b.Dst.y &&
           a.Dst.w == b.Dst.w && a.Dst.h == b.Dst.h && a.Angle == b.Angle && a.Flip == b.Flip;
}
// Texels per pixel along each axis of the unturned rectangle.
float ScaleX(const TurnedPictures::Turn& t) { return static_cast<float>(t.Src.w) / t.Dst.w; }
float ScaleY(const TurnedPictures::Turn& t) { return static_cast<float>(t.Src.h) / t.Dst.h; }
}  // namespace

float TurnedPictures::InkRadius(const uint32_t* pixels, int pitchPixels, const SDL_Rect& src) {
    const float cx = static_cast<float>(src.x) + static_cast<float>(src.w) * 0.5f;
    const float cy = static_cast<float>(src.y) + static_cast<float>(src.h) * 0.5f;
    float farthest = 0.0f;
    for (int y = src.y; y < src.y + src.h; ++y) {
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
        int first = src.x;
        while (first < src.x + src.w && (row[first] >> 24) == 0) ++first;
        if (first == src.x + src.w) continue;
        int lastInk = src.x + src.w - 1;
        while ((row[lastInk] >> 24) == 0) --lastInk;
        // The texel's far corner: its edge away from the centre on each axis.
        const float dy = std::max(std::fabs(static_cast<float>(y) - cy), std::fabs(static_cast<float>(y + 1) - cy));
        for (const int x : {first, lastInk}) {
            const float dx = std::max(std::fabs(static_cast<float>(x) - cx), std::fabs(static_cast<float>(x + 1) - cx));
            farthest = std::max(farthest, std::hypot(dx, dy));
        }
    }
    return farthest;
}

void TurnedPictures::Draw(const uint32_t* texels, int pitchPixels, const Turn& turn, float radius, uint32_t* out,
                          int outPitch, const SDL_Rect& area) {
    const double a = turn.Angle * std::numbers::pi / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const double fx = (turn.Flip & SDL_FLIP_HORIZONTAL) ? -1.0 : 1.0, fy = (turn.Flip & SDL_FLIP_VERTICAL) ? -1.0 : 1.0;
    const double kx = ScaleX(turn), ky = ScaleY(turn);
    const double cx = static_cast<double>(turn.Dst.x) + static_cast<double>(turn.Dst.w) * 0.5;
    const double cy = static_cast<double>(turn.Dst.y) + static_cast<double>(turn.Dst.h) * 0.5;
    const double u0 = static_cast<double>(turn.Src.w) * 0.5;  // texel coordinates within Src
    const double v0 = static_cast<double>(turn.Src.h) * 0.5;
    // Texel coordinates in 16.16 fixed point, a row's stepped from its pixel at x = 0 of the screen: a pixel takes
    // the same texel whatever the area.
    constexpr double one = 65536.0;
    const auto fixed = [](double v) { return static_cast<int64_t>(std::floor(v * one)); };
    const int64_t du = fixed(cs * fx * kx), dv = fixed(-sn * fy * ky);
    const double r2 = static_cast<double>(radius) * radius;
    const uint32_t sw = static_cast<uint32_t>(turn.Src.w), sh = static_cast<uint32_t>(turn.Src.h);
    const uint32_t* origin = texels + static_cast<ptrdiff_t>(turn.Src.y) * pitchPixels + turn.Src.x;
    // Each row's inked span within the area and the texel of its first pixel; the rows are then walked in
    // columns of a few dozen pixels, so that the texels a turned run reads stay in the cache for the next rows.
    struct Span {
        int From, To;  // in the area's columns
        int32_t U, V;
    };
    thread_local std::vector<Span> spans;
    spans.resize(static_cast<size_t>(std::max(0, area.h)));
    for (int y = 0; y < area.h; ++y) {
        const double dy = static_cast<double>(area.y + y) + 0.5 - cy;
        const double span2 = r2 - dy * dy;
        Span& span = spans[static_cast<size_t>(y)];
        span = {0, 0, 0, 0};
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * outPitch;
        if (span2 <= 0.0) {
            std::memset(row, 0, static_cast<size_t>(area.w) * sizeof(uint32_t));
            continue;
        }
        const double half = std::sqrt(span2);
        const int xa = std::max(static_cast<int>(std::floor(cx - half)), area.x);
        const int xb = std::min(static_cast<int>(std::ceil(cx + half)), area.x + area.w);
        std::memset(row, 0, static_cast<size_t>(std::clamp(xa - area.x, 0, area.w)) * sizeof(uint32_t));
        const int after = std::clamp(xb - area.x, 0, area.w);
        std::memset(row + after, 0, static_cast<size_t>(area.w - after) * sizeof(uint32_t));
        if (xa >= xb) continue;
        const double dx = 0.5 - cx;  // the row's pixel at x = 0
        const int64_t u = fixed(u0 + (cs * dx + sn * dy) * fx * kx) + du * xa;
        const int64_t v = fixed(v0 + (-sn * dx + cs * dy) * fy * ky) + dv * xa;
        span = {xa - area.x, xb - area.x, static_cast<int32_t>(std::clamp<int64_t>(u, INT32_MIN / 2, INT32_MAX / 2)),
                static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2))};
    }
    constexpr int column = 32;
    const auto su = static_cast<int32_t>(du), sv = static_cast<int32_t>(dv);
    const auto run = [&](uint32_t* row, int xa, int xb, int32_t u, int32_t v) {
        for (int x = xa; x < xb; ++x, u += su, v += sv) {
            const uint32_t iu = static_cast<uint32_t>(u >> 16), iv = static_cast<uint32_t>(v >> 16);
            // Without a branch: a texel outside the picture counts as clear.
            const bool inside = iu < sw && iv < sh;
            const ptrdiff_t at = inside ? static_cast<ptrdiff_t>(iv) * pitchPixels + iu : 0;
            row[x] = origin[at] & (inside ? 0xFFFFFFFFu : 0u);
        }
    };
    for (int x0 = 0; x0 < area.w; x0 += column) {
        const int x1 = std::min(area.w, x0 + column);
        for (int y = 0; y < area.h; ++y) {
            const Span& span = spans[static_cast<size_t>(y)];
            const int xa = std::max(span.From, x0), xb = std::min(span.To, x1);
            if (xa >= xb) continue;
            uint32_t* row = out + static_cast<ptrdiff_t>(y) * outPitch;
            int32_t u = span.U + (xa - span.From) * su, v = span.V + (xa - span.From) * sv;
            run(row, xa, xb, u, v);
        }
    }
}

std::optional<TurnedPictures::Placed> TurnedPictures::Get(const Turn& turn, int64_t frame) {
    if (!turn.Source || turn.Src.w <= 0 || turn.Src.h <= 0 || !(turn.Dst.w >= 1.0f) || !(turn.Dst.h >= 1.0f))
        return std::nullopt;
    for (Entry& e : entries)
        if (SameTurn(e.Drawn, turn)) {
            e.LastUsed = frame;
            return e.Place;
        }
    uint32_t format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(turn.Source, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || turn.Src.x < 0 || turn.Src.y < 0 || turn.Src.x + turn.Src.w > tw ||
        turn.Src.y + turn.Src.h > th)
        return std::nullopt;
    void* sourcePixels = nullptr;
    int sourcePitch = 0;
    if (SDL_LockTexture(turn.Source, nullptr, &sourcePixels, &sourcePitch) != 0) return std::nullopt;
    const auto* texels = static_cast<const uint32_t*>(sourcePixels);
    const int pitchPixels = sourcePitch / static_cast<int>(sizeof(uint32_t));

    // The same picture at another turn in an earlier frame (a turning picture): turned again into its texture.
    Entry* entry = nullptr;
    for (Entry& e : entries)
        if (e.Serial == turn.Serial && SameRect(e.Src, turn.Src) && e.LastUsed < frame) {
            entry = &e;
            break;
        }
    if (!entry) {
        float ink = 0.0f;
        for (const Entry& e : entries)
            if (e.Serial == turn.Serial && SameRect(e.Src, turn.Src)) ink = e.InkRadius;
        if (ink == 0.0f) ink = InkRadius(texels, pitchPixels, turn.Src);
        entry = &entries.emplace_back(Entry{turn.Serial, turn.Src, ink, {}, {}, nullptr, 0, 0, frame});
    }
    entry->Drawn = turn;
    entry->LastUsed = frame;
    entry->Place = {};

    // The pixels the turn can ink: its box, cut to the circle its ink reaches.
    const double a = turn.Angle * std::numbers::pi / 180.0;
    const double cs = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
    const double cx = static_cast<double>(turn.Dst.x) + static_cast<double>(turn.Dst.w) * 0.5;
    const double cy = static_cast<double>(turn.Dst.y) + static_cast<double>(turn.Dst.h) * 0.5;
    const float radius = entry->InkRadius / std::min(ScaleX(turn), ScaleY(turn)) + 1.0f;
    const double hw = std::min<double>(radius, (turn.Dst.w * cs + turn.Dst.h * sn) * 0.5 + 1.0);
    const double hh = std::min<double>(radius, (turn.Dst.w * sn + turn.Dst.h * cs) * 0.5 + 1.0);
    const auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7)); };
    const int left = clampInt(std::floor(cx - hw)), top = clampInt(std::floor(cy - hh));
    const SDL_Rect area{left, top, clampInt(std::ceil(cx + hw)) - left, clampInt(std::ceil(cy + hh)) - top};
    constexpr int largest = 8192;
    if (entry->InkRadius <= 0.0f || area.w <= 0 || area.h <= 0 || area.w > largest || area.h > largest) {
        SDL_UnlockTexture(turn.Source);
        entry->Texture.reset();
        return entry->Place;
    }
    if (!entry->Texture || entry->TextureWidth < area.w || entry->TextureHeight < area.h) {
        // Room for every turn at this size, so that a turning picture keeps one texture.
        const double most = std::min<double>(radius, std::hypot(turn.Dst.w, turn.Dst.h) * 0.5 + 1.0);
        const int side = std::min(largest, std::max({area.w, area.h, static_cast<int>(std::ceil(2.0 * most)) + 2}));
        entry->Texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, side, side));
        entry->TextureWidth = side;
        entry->TextureHeight = side;
        if (entry->Texture) {
            SDL_SetTextureBlendMode(entry->Texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry->Texture.get(), SDL_ScaleModeNearest);
        }
    }
    const SDL_Rect used{0, 0, area.w, area.h};
    void* outPixels = nullptr;
    int outPitch = 0;
    if (!entry->Texture || SDL_LockTexture(entry->Texture.get(), &used, &outPixels, &outPitch) != 0) {
        SDL_UnlockTexture(turn.Source);
        entries.erase(entries.begin() + (entry - entries.data()));
        return std::nullopt;
    }
    Draw(texels, pitchPixels, turn, radius, static_cast<uint32_t*>(outPixels), outPitch / static_cast<int>(sizeof(uint32_t)), area);
    SDL_UnlockTexture(entry->Texture.get());
    SDL_UnlockTexture(turn.Source);
    pixelCount += static_cast<int64_t>(area.w) * area.h;
    entry->Place = {entry->Texture.get(), used, area};
    return entry->Place;
}

void TurnedPictures::Evict(int64_t oldestKept) {
    std::erase_if(entries, [oldestKept](const Entry& e) { return e.LastUsed < oldestKept; });
}

}  // namespace Engine
