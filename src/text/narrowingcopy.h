#pragma once

#include <algorithm>
#include <cstring>
#include <QtGlobal>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane {

// Most texts are short: copied in at most two moves of a fixed size each, which the compiler
// makes in place, where a call to memcpy would cost more than the copy.
inline void copyShort(char* to, const char* from, std::size_t n) {
    const auto moveBoth = [&](auto width) {
        constexpr std::size_t w = decltype(width)::value;
        char head[w];
        char tail[w];
        std::memcpy(head, from, w);
        std::memcpy(tail, from + n - w, w);
        std::memcpy(to, head, w);
        std::memcpy(to + n - w, tail, w);
    };
    if (n >= 16 && n <= 32)
        moveBoth(std::integral_constant<std::size_t, 16>());
    else if (n >= 8 && n < 16)
        moveBoth(std::integral_constant<std::size_t, 8>());
    else if (n >= 4 && n < 8)
        moveBoth(std::integral_constant<std::size_t, 4>());
    else if (n > 32)
        std::memcpy(to, from, n);
    else
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
}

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
