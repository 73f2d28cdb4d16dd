#include "engine/Backends/Sdl/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {
// Every texture the backend makes carries a serial of its own as SDL user data.
uint64_t SerialOf(SDL_Texture* texture) {
    return texture ? reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
}
bool Modulated(SDL_Color c) {
    return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
}
}  // namespace

void DrawPrimitives::Record(DrawCommand c) {
    c.Serial = SerialOf(c.Texture);
    turned.CutToInk(recording.Add(c), frame);
}

void DrawPrimitives::CountCopy(int64_t pixels, SDL_Color colour) {
    last.CopiedPixels += pixels;
    if (Modulated(colour)) last.ModulatedPixels += pixels;
}

void DrawPrimitives::CopyInk(const void* owner, const TextCache::Block& block, const Quad& quad, SDL_Color colour) {
    // The quad is the whole block's; the texture holds its inked part.
    const float w = static_cast<float>(block.Width), h = static_cast<float>(block.Height);
    const Quad ink =
        quad.Part(static_cast<float>(block.InkX) / w, 1.0f - static_cast<float>(block.InkY + block.InkHeight) / h,
                  static_cast<float>(block.InkX + block.InkWidth) / w, 1.0f - static_cast<float>(block.InkY) / h);
    const size_t before = recording.Commands.size();
    Copy(block.Texture, block.InkWidth, block.InkHeight, ink, {}, colour);
    if (software && colour.a < 255 && recording.Commands.size() > before) recording.Commands.back().FadedLabel = owner;
}

bool DrawPrimitives::SolidCopy(const SDL_Rect& r, SDL_Color colour) {
    constexpr int smallest = 64 * 64;
    if (!software || r.w <= 0 || r.h <= 0 || r.w * r.h < smallest) return false;
    const uint32_t rgba =
        (uint32_t{colour.r} << 24) | (uint32_t{colour.g} << 16) | (uint32_t{colour.b} << 8) | colour.a;
    Solid* found = nullptr;
    Solid* spare = nullptr;  // one of the size not drawn this frame
    for (Solid& s : solids) {
        if (s.Width == r.w && s.Height == r.h && s.Rgba == rgba) found = &s;
        if (s.Width == r.w && s.Height == r.h && s.LastUsed < frame) spare = &s;
    }
    if (!found) {
        // A fading backdrop asks for a new colour every frame: its pixels are written over those of one not
        // drawn this frame, instead of a screen's worth of memory taken, filled and copied into a new texture.
        SdlDetail::TexturePtr made;
        SDL_Texture* texture = spare ? spare->Texture.get() : nullptr;
        if (!texture) {
            made.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h));
            texture = made.get();
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
        const uint32_t argb =
            (uint32_t{colour.a} << 24) | (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | uint32_t{colour.b};
        for (int y = 0; y < r.h; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch),
                        r.w, argb);
        SDL_UnlockTexture(texture);
        // A new identity: the last frame's drawing of the old colour must not pass for this one.
        SdlDetail::GiveSerial(texture);
        SDL_SetTextureBlendMode(texture, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (spare) {
            spare->Rgba = rgba;
            found = spare;
        } else {
            solids.push_back(Solid{r.w, r.h, rgba, std::move(made), frame});
            found = &solids.back();
        }
    }
    found->LastUsed = frame;
    DrawCommand c;
    c.Kind = DrawCommand::Kind::Copy;
    c.Exact = true;
    c.Texture = found->Texture.get();
    c.Colour = {255, 255, 255, 255};
    c.Src = {0, 0, r.w, r.h};
    c.Dst = r;
    Record(c);
    return true;
}

void DrawPrimitives::Fill(const Quad& quad, SDL_Color colour) {
    if (quad.Upright()) {
        const SDL_Rect exact{static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)),
                             static_cast<int>(std::lround(quad.P[3].x - quad.P[1].x)),
                             static_cast<int>(std::lround(quad.P[3].y - quad.P[1].y))};
        if (colour.a < 255 && SolidCopy(exact, colour)) return;
        DrawCommand c;
        c.Kind = DrawCommand::Kind::Fill;
        c.Blend = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.Colour = colour;
        c.FDst = {quad.P[1].x, quad.P[1].y, quad.P[3].x - quad.P[1].x, quad.P[3].y - quad.P[1].y};
        if (colour.a == 255) {
            // A pixel in from every edge: whatever SDL does with the fractions, these are painted.
            const int x0 = static_cast<int>(std::ceil(c.FDst.x)) + 1, y0 = static_cast<int>(std::ceil(c.FDst.y)) + 1;
            const int x1 = static_cast<int>(std::floor(c.FDst.x + c.FDst.w)) - 1;
            const int y1 = static_cast<int>(std::floor(c.FDst.y + c.FDst.h)) - 1;
            if (x1 > x0 && y1 > y0) c.Opaque = {x0, y0, x1 - x0, y1 - y0};
        }
        Record(c);
        return;
    }
    vertices.clear();
    indices = {0, 1, 2, 0, 2, 3};
    for (const SDL_FPoint& p : quad.P) vertices.push_back({p, colour, {0.0f, 0.0f}});
    Geometry(nullptr, colour);
}

void DrawPrimitives::Copy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part, SDL_Color colour,
                          SDL_Rect opaqueInTexture) {
    if (quad.Upright()) {
        const SDL_Rect src = part.In(tw, th);
        if (src.w <= 0 || src.h <= 0) return;
        const float dw = quad.P[3].x - quad.P[1].x;
        const float dh = quad.P[3].y - quad.P[1].y;
        // A picture rasterised for its size goes down pixel for pixel: crisp, and the software renderer's fastest
        // copy.
        CountCopy(static_cast<int64_t>(std::lround(dw)) * std::lround(dh), colour);
        DrawCommand c;
        c.Kind = DrawCommand::Kind::Copy;
        c.Texture = texture;
        c.Colour = colour;
        c.Src = src;
        if (std::lround(dw) == src.w && std::lround(dh) == src.h) {
            c.Exact = true;
            c.Dst = {static_cast<int>(std::lround(quad.P[1].x)), static_cast<int>(std::lround(quad.P[1].y)), src.w,
                     src.h};
            SDL_Rect core{};
            if (colour.a == 255 && SDL_IntersectRect(&opaqueInTexture, &src, &core))
                c.Opaque = {c.Dst.x + core.x - src.x, c.Dst.y + core.y - src.y, core.w, core.h};
        } else {
            ++last.ScaledCopies;
            c.FDst = {quad.P[1].x, quad.P[1].y, dw, dh};
        }
        Record(c);
        return;
    }
    if (software && TurnedCopy(texture, tw, th, quad, part, colour)) return;
    // SDL's software triangle filler multiplies a vertex's texel coordinate by twice the triangle's area in
    // 32-bit integers (half-pixel steps, so four times the pixel area): past 2^31 it wraps, and a large turned
    // picture (the new piece's rays at 1000 pixels) shows dark wedges. A grid of smaller quads keeps every
    // triangle below that, with the same picture on it.
    const float area = std::fabs((quad.P[3].x - quad.P[0].x) * (quad.P[1].y - quad.P[0].y) -
                                 (quad.P[3].y - quad.P[0].y) * (quad.P[1].x - quad.P[0].x));
    const double product = 4.0 * static_cast<double>(area) * static_cast<double>(std::max(tw, th));
    constexpr double limit = 0.25 * 2147483648.0;  // a wide margin below 2^31
    const int cells = product < limit ? 1 : static_cast<int>(std::ceil(std::sqrt(product / limit)));
    vertices.clear();
    indices.clear();
    for (int j = 0; j <= cells; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(cells);
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            vertices.push_back({quad.At(u, v),
                                colour,
                                {part.U0 + u * (part.U1 - part.U0), 1.0f - (part.V0 + v * (part.V1 - part.V0))}});
        }
    }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i;  // lower-left of the cell
            const int b = a + cells + 1;        // upper-left
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    Geometry(texture, colour);
}

bool DrawPrimitives::TurnedCopy(SDL_Texture* texture, int tw, int th, const Quad& quad, TexturePart part,
                                SDL_Color colour) {
    const auto placement = TurnedDrawing::Place(quad);
    if (!placement) return false;
    const SDL_Rect src = part.In(tw, th);
    if (src.w <= 0 || src.h <= 0) return false;
    DrawCommand c;
    c.Kind = DrawCommand::Kind::Turned;
    c.Texture = texture;
    c.Colour = colour;
    c.Src = src;
    c.FDst = placement->Dst;
    c.Angle = placement->Angle;
    c.Flip = placement->Flip;
    CountCopy(static_cast<int64_t>(std::lround(c.FDst.w)) * std::lround(c.FDst.h), colour);
    ++last.ScaledCopies;
    Record(c);
    return true;
}

void DrawPrimitives::Geometry(SDL_Texture* texture, SDL_Color colour) {
    DrawCommand c;
    c.Kind = DrawCommand::Kind::Geometry;
    c.Texture = texture;
    c.Colour = colour;
    c.Blend = colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.FirstVertex = static_cast<uint32_t>(recording.Vertices.size());
    c.VertexCount = static_cast<uint32_t>(vertices.size());
    c.FirstIndex = static_cast<uint32_t>(recording.Indices.size());
    c.IndexCount = static_cast<uint32_t>(indices.size());
    recording.Vertices.insert(recording.Vertices.end(), vertices.begin(), vertices.end());
    recording.Indices.insert(recording.Indices.end(), indices.begin(), indices.end());
    Record(c);
}

void DrawPrimitives::Radial(SDL_Texture* texture, const Quad& quad, float amount, SDL_Color colour) {
    // A pie from twelve o'clock, clockwise, in the rectangle's own (u, v) square, as the original engine fills.
    constexpr float pi = std::numbers::pi_v<float>;
    const float end = amount * 2.0f * pi;
    auto boundary = [](float angle) {
        const float dx = std::sin(angle);
        const float dy = std::cos(angle);
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return SDL_FPoint{0.5f + dx * t, 0.5f + dy * t};
    };
    rim.clear();
    rim.push_back(boundary(0.0f));
    for (float corner = pi / 4; corner < end; corner += pi / 2) rim.push_back(boundary(corner));
    rim.push_back(boundary(end));

    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    vertices.clear();
    indices.clear();
    auto vertex = [&](SDL_FPoint uv) { vertices.push_back({quad.At(uv.x, uv.y), colour, {uv.x, 1.0f - uv.y}}); };
    vertex({0.5f, 0.5f});
    for (const SDL_FPoint& p : rim) vertex(p);
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    Geometry(texture, colour);
}

size_t DrawPrimitives::SolidBytes(int64_t before) const {
    size_t bytes = 0;
    for (const Solid& s : solids)
        if (s.LastUsed < before) bytes += TextureBudget::BytesOf(s.Width, s.Height);
    return bytes;
}

void DrawPrimitives::SolidUses(std::vector<TextureBudget::Use>& uses) const {
    for (const Solid& s : solids) uses.push_back({s.LastUsed, TextureBudget::BytesOf(s.Width, s.Height)});
}

void DrawPrimitives::EvictSolids(int64_t before) {
    std::erase_if(solids, [before](const Solid& s) { return s.LastUsed < before; });
}

}  // namespace Engine
