#include "platform/byte_search.h"

#include <algorithm>
#include <functional>

namespace dv {

// The Windows C library has no memmem: a Boyer-Moore-Horspool search keeps a scan of a whole
// large file fast.
std::optional<size_t> findBytes(std::string_view haystack, std::string_view needle, size_t from)
{
    if (needle.empty() || from > haystack.size() || needle.size() > haystack.size() - from) return std::nullopt;
    const auto found = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                                   std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    if (found == haystack.end()) return std::nullopt;
    return static_cast<size_t>(found - haystack.begin());
}

}  // namespace dv
