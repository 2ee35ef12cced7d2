#pragma once
// Finding bytes in a buffer with the system C library's own search where it has one.
#include <cstddef>
#include <optional>
#include <string_view>

namespace dv {

// The first offset at or after `from` where `needle` (not empty) occurs in `haystack`.
std::optional<size_t> findBytes(std::string_view haystack, std::string_view needle, size_t from = 0);

}  // namespace dv
