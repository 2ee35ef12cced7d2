#pragma once
// Comparing narrow texts without regard to letter case. Only the ASCII letters A-Z and a-z
// are folded: every other byte, including each byte of a UTF-8 or CP936 character, must
// match exactly, so a substring of a non-ASCII name still matches byte for byte.
#include <string_view>

namespace dv {

constexpr char foldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// True when `part` occurs in `text`; an empty `part` occurs in every text.
bool containsIgnoringAsciiCase(std::string_view text, std::string_view part);

}  // namespace dv
