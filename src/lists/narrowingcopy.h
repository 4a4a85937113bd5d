#pragma once

#include <algorithm>
#include <QtGlobal>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane {

// Copies count UTF-16 units to 8 bits each and returns all of them or-ed together, or a value
// as far below 0x80 and 0x100 as that: the copy holds the text only where it is below 0x100.
inline unsigned narrowingCopy(const char16_t* in, qsizetype count, char* out) {
#ifdef __SSE2__
    if (count >= 8) {
        // Eight at a time, the last eight overlapping the ones before.
        __m128i all = _mm_setzero_si128();
        for (qsizetype i = 0;; i += 8) {
            i = std::min(i, count - 8);
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            all = _mm_or_si128(all, units);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
            if (i == count - 8)
                break;
        }
        // Only whether bits above 7 or 8 are set matters.
        const auto none = [&](short bits) {
            const __m128i high = _mm_and_si128(all, _mm_set1_epi16(bits));
            return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
        };
        return none(static_cast<short>(0xFF80))   ? 0
               : none(static_cast<short>(0xFF00)) ? 0x80
                                                  : 0x100;
    }
#endif
    unsigned all = 0;
    for (qsizetype i = 0; i < count; ++i) {
        all |= in[i];
        out[i] = static_cast<char>(in[i]);
    }
    return all;
}

} // namespace quorvane
