#include "engine/Backends/Sdl/TurnedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/Backends/Sdl/ScreenCopies.h"
#include "engine/Backends/Sdl/SoftwareBlend.h"

namespace Engine {

namespace {
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameTurn(const TurnedPictures::Turn& a, const TurnedPictures::Turn& b) {
    return a.Serial == b.Serial && SameRect(a.Src, b.Src) && a.Dst.x == b.Dst.x && a.Dst.y == b.Dst.y &&
           a.Dst.w == b.Dst.w && a.Dst.h == b.Dst.h && a.Angle == b.Angle && a.Flip == b.Flip;
}
// Texels per pixel along each axis of the unturned rectangle.
float ScaleX(const TurnedPictures::Turn& t) {
    return static_cast<float>(t.Src.w) / t.Dst.w;
}
float ScaleY(const TurnedPictures::Turn& t) {
    return static_cast<float>(t.Src.h) / t.Dst.h;
}
// The ink circle on the screen, a pixel wider for rounding.
float ScreenRadius(const TurnedPictures::Turn& t, float inkRadius) {
    return inkRadius / std::min(ScaleX(t), ScaleY(t)) + 1.0f;
}
constexpr int largest = 8192;  // a turned picture's box past this on a side is not drawn

// The pixels the turn can ink: its box, cut to the circle its ink reaches.
SDL_Rect InkedBox(const TurnedPictures::Turn& turn, float radius) {
    const double a = turn.Angle * std::numbers::pi / 180.0;
    const double cs = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
    const double cx = static_cast<double>(turn.Dst.x) + static_cast<double>(turn.Dst.w) * 0.5;
    const double cy = static_cast<double>(turn.Dst.y) + static_cast<double>(turn.Dst.h) * 0.5;
    const double hw = std::min<double>(radius, (turn.Dst.w * cs + turn.Dst.h * sn) * 0.5 + 1.0);
    const double hh = std::min<double>(radius, (turn.Dst.w * sn + turn.Dst.h * cs) * 0.5 + 1.0);
    const auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7)); };
    const int left = clampInt(std::floor(cx - hw)), top = clampInt(std::floor(cy - hh));
    return {left, top, clampInt(std::ceil(cx + hw)) - left, clampInt(std::ceil(cy + hh)) - top};
}

// Where a turn of a picture whose ink reaches `inkRadius` texels draws: the circle on the screen, its box, and
// whether anything is drawn at all (a clear picture, or a box past the largest, draws nothing).
struct Reach {
    float Radius;
    SDL_Rect Box;
    bool Draws;
};
Reach ReachOf(const TurnedPictures::Turn& turn, float inkRadius) {
    const float radius = ScreenRadius(turn, inkRadius);
    const SDL_Rect box = InkedBox(turn, radius);
    return {radius, box, inkRadius > 0.0f && box.w > 0 && box.h > 0 && box.w <= largest && box.h <= largest};
}

// Walks the pixels of `area` (of the screen) for a turn, row by row: `outside(row, from, to)` for each row's
// pixels past the ink circle, `inked(row, from, to, u, v, du, dv)` for its run within it, with the texel of the
// run's first pixel and the step per pixel (16.16 fixed point, within Src). Columns are area-relative. A row's
// texels are stepped from its pixel at x = 0 of the screen, so a pixel takes the same texel whatever the area.
// Whole rows, in order: at 60 frames a second little of the screen or the picture is left in the caches from
// the frame before, and only an orderly walk of the screen is fetched ahead by the processor.
template <class Outside, class Inked>
void Walk(const TurnedPictures::Turn& turn, float radius, const SDL_Rect& area, Outside&& outside, Inked&& inked) {
    const double a = turn.Angle * std::numbers::pi / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const double fx = (turn.Flip & SDL_FLIP_HORIZONTAL) ? -1.0 : 1.0, fy = (turn.Flip & SDL_FLIP_VERTICAL) ? -1.0 : 1.0;
    const double kx = ScaleX(turn), ky = ScaleY(turn);
    const double cx = static_cast<double>(turn.Dst.x) + static_cast<double>(turn.Dst.w) * 0.5;
    const double cy = static_cast<double>(turn.Dst.y) + static_cast<double>(turn.Dst.h) * 0.5;
    const double u0 = static_cast<double>(turn.Src.w) * 0.5;  // texel coordinates within Src
    const double v0 = static_cast<double>(turn.Src.h) * 0.5;
    constexpr double one = 65536.0;
    const auto fixed = [](double v) { return static_cast<int64_t>(std::floor(v * one)); };
    const int64_t du = fixed(cs * fx * kx), dv = fixed(-sn * fy * ky);
    const double r2 = static_cast<double>(radius) * radius;
    for (int y = 0; y < area.h; ++y) {
        const double dy = static_cast<double>(area.y + y) + 0.5 - cy;
        const double span2 = r2 - dy * dy;
        if (span2 <= 0.0) {
            outside(y, 0, area.w);
            continue;
        }
        const double half = std::sqrt(span2);
        const int xa = std::max(static_cast<int>(std::floor(cx - half)), area.x);
        const int xb = std::min(static_cast<int>(std::ceil(cx + half)), area.x + area.w);
        const int before = std::clamp(xa - area.x, 0, area.w), after = std::clamp(xb - area.x, 0, area.w);
        if (before >= after) {
            outside(y, 0, area.w);
            continue;
        }
        if (before > 0) outside(y, 0, before);
        const double dx = 0.5 - cx;  // the row's pixel at x = 0
        const int64_t u = fixed(u0 + (cs * dx + sn * dy) * fx * kx) + du * xa;
        const int64_t v = fixed(v0 + (-sn * dx + cs * dy) * fy * ky) + dv * xa;
        inked(y, before, after, static_cast<int32_t>(std::clamp<int64_t>(u, INT32_MIN / 2, INT32_MAX / 2)),
              static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)), static_cast<int32_t>(du),
              static_cast<int32_t>(dv));
        if (after < area.w) outside(y, after, area.w);
    }
}

// The texels of a turn's Src, read without a branch: a texel outside the picture counts as clear.
struct Texels {
    const uint32_t* Origin;
    int PitchPixels;
    uint32_t W, H;
    Texels(const uint32_t* texels, int pitchPixels, const SDL_Rect& src)
        : Origin(texels + static_cast<ptrdiff_t>(src.y) * pitchPixels + src.x),
          PitchPixels(pitchPixels),
          W(static_cast<uint32_t>(src.w)),
          H(static_cast<uint32_t>(src.h)) {}
    void Run(uint32_t* out, int n, int32_t u, int32_t v, int32_t su, int32_t sv) const {
        for (int i = 0; i < n; ++i, u += su, v += sv) {
            const uint32_t iu = static_cast<uint32_t>(u >> 16), iv = static_cast<uint32_t>(v >> 16);
            const bool inside = iu < W && iv < H;
            const ptrdiff_t at = inside ? static_cast<ptrdiff_t>(iv) * PitchPixels + iu : 0;
            out[i] = Origin[at] & (inside ? 0xFFFFFFFFu : 0u);
        }
    }
};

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
    const Texels source(texels, pitchPixels, turn.Src);
    const auto row = [&](int y) { return out + static_cast<ptrdiff_t>(y) * outPitch; };
    Walk(
        turn, radius, area,
        [&](int y, int from, int to) {
            std::memset(row(y) + from, 0, static_cast<size_t>(to - from) * sizeof(uint32_t));
        },
        [&](int y, int from, int to, int32_t u, int32_t v, int32_t su, int32_t sv) {
            source.Run(row(y) + from, to - from, u, v, su, sv);
        });
}

std::optional<TurnedPictures::Source> TurnedPictures::Lock(const Turn& turn) {
    if (!(turn.Dst.w >= 1.0f) || !(turn.Dst.h >= 1.0f)) return std::nullopt;
    const auto pixels = ScreenCopies::Lock(turn.Source, turn.Src);
    if (!pixels) return std::nullopt;
    return Source{pixels->Texels, pixels->PitchPixels};
}

TurnedPictures::Ink* TurnedPictures::FindInk(const Turn& turn, int64_t frame) {
    for (Ink& ink : inks)
        if (ink.Serial == turn.Serial && SameRect(ink.Src, turn.Src)) {
            ink.LastUsed = std::max(ink.LastUsed, frame);
            return &ink;
        }
    return nullptr;
}

float TurnedPictures::InkOf(const Turn& turn, const Source& source, int64_t frame) {
    if (const Ink* ink = FindInk(turn, frame)) return ink->Radius;
    return inks.emplace_back(Ink{turn.Serial, turn.Src, InkRadius(source.Texels, source.PitchPixels, turn.Src), frame})
        .Radius;
}

std::optional<SDL_Rect> TurnedPictures::InkedBounds(const Turn& turn, int64_t frame) {
    // The ink is measured once per picture, so only a picture seen for the first time is read here. A turn that
    // Lock refuses is drawn the renderer's way, whose bounds are its own.
    if (!(turn.Dst.w >= 1.0f) || !(turn.Dst.h >= 1.0f)) return std::nullopt;
    float ink = 0.0f;
    if (const Ink* known = FindInk(turn, frame)) {
        ink = known->Radius;
    } else {
        const auto source = Lock(turn);
        if (!source) return std::nullopt;
        ink = InkOf(turn, *source, frame);
        SDL_UnlockTexture(turn.Source);
    }
    const Reach reach = ReachOf(turn, ink);
    return reach.Draws ? reach.Box : SDL_Rect{reach.Box.x, reach.Box.y, 0, 0};
}

bool TurnedPictures::BlendInto(SDL_Surface* target, const SDL_Rect& clip, SDL_Point origin, const Turn& turn,
                               SDL_Color mod, int64_t frame) {
    if (!target || !target->format || target->format->BytesPerPixel != 4 ||
        (target->format->format != SDL_PIXELFORMAT_ARGB8888 && target->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    const bool modulated = (mod.r & mod.g & mod.b) != 255 || mod.a != 255;
    if (!modulated && !BlendsPlainCopies) return false;
    const auto source = Lock(turn);
    if (!source) return false;
    const Reach reach = ReachOf(turn, InkOf(turn, *source, frame));
    if (!reach.Draws) {
        SDL_UnlockTexture(turn.Source);
        return true;
    }
    const float radius = reach.Radius;
    SDL_Rect box = reach.Box;
    box.x += origin.x;
    box.y += origin.y;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect within{}, region{};
    if (!SDL_IntersectRect(&box, &clip, &within) || !SDL_IntersectRect(&within, &bounds, &region)) {
        SDL_UnlockTexture(turn.Source);
        return true;
    }
    const SoftwareBlend mix{modulated, target->format->format == SDL_PIXELFORMAT_ARGB8888, mod.r, mod.g, mod.b, mod.a};
    const Texels texels(source->Texels, source->PitchPixels, turn.Src);
    const bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) {
        SDL_UnlockTexture(turn.Source);
        return false;
    }
    const int pitch = target->pitch / static_cast<int>(sizeof(uint32_t));
    uint32_t* first = static_cast<uint32_t*>(target->pixels) + static_cast<ptrdiff_t>(region.y) * pitch + region.x;
    const auto row = [&](int y) { return first + static_cast<ptrdiff_t>(y) * pitch; };
    const SDL_Rect area{region.x - origin.x, region.y - origin.y, region.w, region.h};
    int64_t turned = 0;
    Walk(
        turn, radius, area,
        [&](int y, int from, int to) {
            if (!mix.ClearsAlpha()) return;
            uint32_t* r = row(y);
            for (int x = from; x < to; ++x) r[x] = mix.Clear(r[x]);
        },
        [&](int y, int from, int to, int32_t u, int32_t v, int32_t su, int32_t sv) {
            // In pieces: turned into a buffer that stays in the nearest cache, then blended.
            constexpr int piece = 256;
            uint32_t run[piece];
            for (int x = from; x < to; x += piece) {
                const int n = std::min(piece, to - x);
                texels.Run(run, n, u + (x - from) * su, v + (x - from) * sv, su, sv);
                mix.Run(run, row(y) + x, n);
            }
            turned += to - from;
        });
    if (locked) SDL_UnlockSurface(target);
    SDL_UnlockTexture(turn.Source);
    pixelCount += turned;
    return true;
}

std::optional<TurnedPictures::Placed> TurnedPictures::Get(const Turn& turn, int64_t frame) {
    for (Entry& e : entries)
        if (SameTurn(e.Drawn, turn)) {
            e.LastUsed = frame;
            return e.Place;
        }
    const auto source = Lock(turn);
    if (!source) return std::nullopt;

    // The same picture at another turn in an earlier frame (a turning picture): turned again into its texture.
    Entry* entry = nullptr;
    for (Entry& e : entries)
        if (e.Serial == turn.Serial && SameRect(e.Src, turn.Src) && e.LastUsed < frame) {
            entry = &e;
            break;
        }
    if (!entry) entry = &entries.emplace_back(Entry{turn.Serial, turn.Src, {}, {}, nullptr, 0, 0, frame});
    entry->Drawn = turn;
    entry->LastUsed = frame;
    entry->Place = {};

    const Reach reach = ReachOf(turn, InkOf(turn, *source, frame));
    const float radius = reach.Radius;
    const SDL_Rect area = reach.Box;
    if (!reach.Draws) {
        SDL_UnlockTexture(turn.Source);
        entry->Texture.reset();
        return entry->Place;
    }
    if (!entry->Texture || entry->TextureWidth < area.w || entry->TextureHeight < area.h) {
        // Room for every turn at this size, so that a turning picture keeps one texture.
        const double most = std::min<double>(radius, std::hypot(turn.Dst.w, turn.Dst.h) * 0.5 + 1.0);
        const int side = std::min(largest, std::max({area.w, area.h, static_cast<int>(std::ceil(2.0 * most)) + 2}));
        entry->Texture.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, side, side));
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
    Draw(source->Texels, source->PitchPixels, turn, radius, static_cast<uint32_t*>(outPixels),
         outPitch / static_cast<int>(sizeof(uint32_t)), area);
    SDL_UnlockTexture(entry->Texture.get());
    SDL_UnlockTexture(turn.Source);
    pixelCount += static_cast<int64_t>(area.w) * area.h;
    entry->Place = {entry->Texture.get(), used, area};
    return entry->Place;
}

void TurnedPictures::Evict(int64_t oldestKept) {
    std::erase_if(entries, [oldestKept](const Entry& e) { return e.LastUsed < oldestKept; });
    std::erase_if(inks, [oldestKept](const Ink& i) { return i.LastUsed < oldestKept; });
}

void TurnedPictures::Uses(std::vector<TextureBudget::Use>& out) const {
    for (const Entry& e : entries)
        if (e.Texture) out.push_back({e.LastUsed, TextureBudget::BytesOf(e.TextureWidth, e.TextureHeight)});
}

size_t TurnedPictures::Bytes(int64_t before) const {
    size_t bytes = 0;
    for (const Entry& e : entries)
        if (e.Texture && e.LastUsed < before) bytes += TextureBudget::BytesOf(e.TextureWidth, e.TextureHeight);
    return bytes;
}

}  // namespace Engine
