#pragma once
// Finding bytes in a buffer: the first occurrence of a key in a whole save.
#include <cstddef>
#include <optional>
#include <string_view>

namespace dv {

// The first offset at or after `from` where `needle` (not empty) occurs in `haystack`.
std::optional<size_t> findBytes(std::string_view haystack, std::string_view needle, size_t from = 0);

// The same search by the system's own means (the C library's memmem, or a Boyer-Moore-Horspool
// search where it has none), for processors without 16-byte compares. `needle` is not empty
// and fits in `haystack`.
std::optional<size_t> systemFindBytes(std::string_view haystack, std::string_view needle);

}  // namespace dv
