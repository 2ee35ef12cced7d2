#include "platform/byte_search.h"

#include <algorithm>
#include <functional>

namespace dv {

// The Windows C library has no memmem: a Boyer-Moore-Horspool search keeps a scan of a whole
// large file fast.
std::optional<size_t> systemFindBytes(std::string_view haystack, std::string_view needle)
{
    const auto found = std::search(haystack.begin(), haystack.end(),
                                   std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    if (found == haystack.end()) return std::nullopt;
    return static_cast<size_t>(found - haystack.begin());
}

}  // namespace dv
