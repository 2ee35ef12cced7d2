#include "platform/byte_search.h"

#include <cstring>

namespace dv {

std::optional<size_t> findBytes(std::string_view haystack, std::string_view needle, size_t from)
{
    if (needle.empty() || from > haystack.size() || needle.size() > haystack.size() - from) return std::nullopt;
    // memmem skips by pairs of bytes: on a large save it reads a fraction of what a
    // byte-wise search does, and is no worse on bytes that repeat.
    const void* found = ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    if (!found) return std::nullopt;
    return static_cast<size_t>(static_cast<const char*>(found) - haystack.data());
}

}  // namespace dv
