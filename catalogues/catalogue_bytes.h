#pragma once
// The bytes the catalogue reader looks for, one at a time or as masks with one bit per byte
// for kMaskBytes bytes: whitespace ends tokens and LF ends lines. A mask finds the end of a
// short token or line with one compare and a bit scan (one SSE2 compare where the processor
// has it), where testing a byte at a time costs a hard-to-predict branch at nearly every end.
#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dv::catalogue_bytes {

inline constexpr size_t kMaskBytes = 16;

// Space, tab, LF, VT, FF and CR: the bytes tokens end at.
inline constexpr std::array<bool, 256> kWhitespace = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = true;
    return table;
}();

inline bool isWhitespace(char c) { return kWhitespace[static_cast<unsigned char>(c)]; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bit i is set when byte i of the kMaskBytes at `at` is LF, or whitespace; all kMaskBytes
// must be readable.
#if defined(__SSE2__)
inline __m128i loadMaskBytes(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

inline unsigned lineFeedBits(const char* at)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(loadMaskBytes(at), _mm_set1_epi8('\n'))));
}

inline unsigned whitespaceBits(const char* at)
{
    const __m128i bytes = loadMaskBytes(at);
    // Tab, LF, VT, FF and CR are the bytes 9 to 13, so 0 to 4 once 9 is subtracted.
    const __m128i fromTab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
    const __m128i spaces = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(controls, spaces)));
}
#else
inline unsigned lineFeedBits(const char* at)
{
    unsigned bits = 0;
    for (size_t i = 0; i < kMaskBytes; ++i) bits |= unsigned{at[i] == '\n'} << i;
    return bits;
}

inline unsigned whitespaceBits(const char* at)
{
    unsigned bits = 0;
    for (size_t i = 0; i < kMaskBytes; ++i) bits |= unsigned{isWhitespace(at[i])} << i;
    return bits;
}
#endif

}  // namespace dv::catalogue_bytes
