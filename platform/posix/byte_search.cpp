/*
 * Turns memmem's pointer to the first match into an offset from the haystack's start, or nullopt
 * without one.
 */
#include "platform/byte_search.h"

#include <cstring>

namespace dv {

std::optional<size_t> systemFindBytes(std::string_view haystack, std::string_view needle)
{
    const void* found = ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    if (!found) return std::nullopt;
    return static_cast<size_t>(static_cast<const char*>(found) - haystack.data());
}

}  // namespace dv
