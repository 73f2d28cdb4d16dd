#pragma once

#include <cstdint>

namespace Engine {

// SDL's blending copy of an ARGB8888 picture onto a 32-bit target of the same channel order, to the bit: its
// per-pixel alpha blit when nothing modulates (the x86 one: each channel as s * a / 256 + d * (255 - a) / 256,
// the source's alpha counted as 255, a clear texel leaving the pixel be and an opaque one copied), its generated
// modulating blit otherwise (colour and alpha scaled by the modulation over 255, the colour then by its alpha,
// the target's alpha kept only where it has one), which is also its scaled blit's with the modulation at 255.
struct SoftwareBlend {
    bool Modulated;
    bool TargetAlpha;
    uint32_t R, G, B, A;

    uint32_t Pixel(uint32_t s, uint32_t d) const {
        if (!Modulated) {
            const uint32_t a = s >> 24;
            if (a == 0) return d;
            if (a == 255) return s;
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sc = (s >> shift) & 255u, dc = (d >> shift) & 255u;
                out |= (((sc * (shift == 24 ? 255u : a)) >> 8) + ((dc * (255u - a)) >> 8)) << shift;
            }
            return out;
        }
        const uint32_t a = (s >> 24) * A / 255u, inv = 255u - a;
        const auto channel = [&](int shift, uint32_t mod) {
            const uint32_t c = ((s >> shift) & 255u) * mod / 255u * a / 255u;
            return (c + inv * ((d >> shift) & 255u) / 255u) << shift;
        };
        uint32_t out = channel(16, R) | channel(8, G) | channel(0, B);
        if (TargetAlpha) out |= (a + inv * (d >> 24) / 255u) << 24;
        return out;
    }

    // The modulating blit onto a target without alpha writes every pixel's alpha byte as 0, a clear texel's too.
    bool ClearsAlpha() const { return Modulated && !TargetAlpha; }
    uint32_t Clear(uint32_t d) const { return ClearsAlpha() ? d & 0x00FFFFFFu : d; }

    // Blends n source pixels onto n target pixels.
    void Run(const uint32_t* src, uint32_t* dst, int n) const;
};

}  // namespace Engine
