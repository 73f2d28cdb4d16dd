/*
 * Blends a row of source pixels onto target pixels, four at a time where SSE2 is available and one
 * at a time through Pixel otherwise. Both ways have to give the same bits, so a change to Pixel's
 * rounding must be made in the lambdas here too. Each group of four takes the cheapest path its
 * alphas and the modulation allow.
 */
#include "engine/Backends/Sdl/SoftwareBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

void SoftwareBlend::Run(const uint32_t* src, uint32_t* dst, int n) const {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(255);
    // 16-bit lanes, two pixels a register: B G R A B G R A from the lowest.
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i mod =
        _mm_set_epi16(static_cast<short>(A), static_cast<short>(R), static_cast<short>(G), static_cast<short>(B),
                      static_cast<short>(A), static_cast<short>(R), static_cast<short>(G), static_cast<short>(B));
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i keep = _mm_set1_epi32(ClearsAlpha() ? 0x00FFFFFF : -1);
    // A modulation that changes nothing (a scaled copy's): opaque texels come through as they are.
    const bool unchanged = (R & G & B & A) == 255;
    // The high half of the product, shifted by 7 more, is x * 32897 >> 23: 254 gives 0, 255 gives
    // 1 and 65025 gives 255.
    const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
    // x / 255, exact for every product of two bytes.
    const auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, by255), 7); };
    const auto alphaOf = [](__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    };
    // With factors of 255, channel 200 at alpha 128 over 100 gives 100 + 49 = 149. The two parts
    // are at most a and 255 - a, so the sum fits a byte.
    const auto modulated = [&](__m128i s16, __m128i d16) {
        const __m128i t = div255(_mm_mullo_epi16(s16, mod));
        const __m128i a = alphaOf(t);
        const __m128i c = div255(_mm_mullo_epi16(t, _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLane)));
        return _mm_add_epi16(c, div255(_mm_mullo_epi16(d16, _mm_sub_epi16(all, a))));
    };
    const auto plain = [&](__m128i s16, __m128i d16) {
        const __m128i a = alphaOf(s16);
        const __m128i c = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a, alphaLane)), 8);
        return _mm_add_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a, all)), 8));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i sa = _mm_and_si128(s, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) {  // the gaps between a picture's shapes
            // At alpha 0 the modulated sum is d itself, so only the alpha byte may need clearing.
            if (ClearsAlpha()) _mm_storeu_si128(at, _mm_and_si128(d, keep));
            continue;
        }
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        __m128i out;
        if (Modulated && unchanged && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
            out = _mm_and_si128(s, keep);
        } else if (Modulated) {
            out = _mm_and_si128(_mm_packus_epi16(modulated(slo, dlo), modulated(shi, dhi)), keep);
        } else {
            // The shift by 8 loses one even at the ends (200 * 255 >> 8 is 199), so clear and
            // opaque texels bypass mixed and take d or s whole.
            const __m128i full = _mm_cmpeq_epi32(sa, alphaMask);
            const __m128i mixed = _mm_packus_epi16(plain(slo, dlo), plain(shi, dhi));
            out = _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(full, s)),
                               _mm_andnot_si128(_mm_or_si128(clear, full), mixed));
        }
        _mm_storeu_si128(at, out);
    }
#endif
    // For n = 10 the vector loop leaves two pixels to this one.
    for (; i < n; ++i) dst[i] = Pixel(src[i], dst[i]);
}

}  // namespace Engine
