#include "platform/byte_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dv {
namespace {

#if defined(__SSE2__)
// Sixteen places at a time, the needle's first and last bytes are compared with the bytes at
// those places; only a place where both agree has the rest of the needle compared. On a save,
// whose bytes rarely hold both ends of the key at the right distance, this reads each byte
// about twice and calls memcmp seldom, where a search that skips by pairs of bytes makes a
// table look-up and a branch every few bytes.
std::optional<size_t> findByEnds(std::string_view haystack, std::string_view needle)
{
    const size_t last = needle.size() - 1;
    const size_t places = haystack.size() - last;  // where the needle may start
    const char* bytes = haystack.data();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i end = _mm_set1_epi8(needle.back());
    // The ends are compared already: what lies between them.
    const auto matchesAt = [&](size_t at) {
        return last < 2 || std::memcmp(bytes + at + 1, needle.data() + 1, last - 1) == 0;
    };
    size_t at = 0;
    for (; places - at >= 16; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + last));
        auto both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, end))));
        for (; both != 0; both &= both - 1) {
            const size_t place = at + static_cast<size_t>(__builtin_ctz(both));
            if (matchesAt(place)) return place;
        }
    }
    for (; at < places; ++at) {
        if (bytes[at] == needle.front() && bytes[at + last] == needle.back() && matchesAt(at)) return at;
    }
    return std::nullopt;
}
#endif

}  // namespace

std::optional<size_t> findBytes(std::string_view haystack, std::string_view needle, size_t from)
{
    if (needle.empty() || from > haystack.size() || needle.size() > haystack.size() - from) return std::nullopt;
    const std::string_view rest = haystack.substr(from);
#if defined(__SSE2__)
    const std::optional<size_t> found = findByEnds(rest, needle);
#else
    const std::optional<size_t> found = systemFindBytes(rest, needle);
#endif
    if (!found) return std::nullopt;
    return from + *found;
}

}  // namespace dv
