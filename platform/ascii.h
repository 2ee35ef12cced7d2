#pragma once
// Letter case of narrow texts. Only the ASCII letters A-Z and a-z are folded: every other
// byte, including each byte of a UTF-8 or CP936 character, must match exactly, so a part of a
// non-ASCII name still matches byte for byte, whatever the narrow character set.
#include <algorithm>
#include <string>
#include <string_view>

namespace dv {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

constexpr bool sameIgnoringAsciiCase(char a, char b) { return asciiLower(a) == asciiLower(b); }

inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameIgnoringAsciiCase);
}

// True when `part` occurs in `text`; an empty `part` occurs in every text.
inline bool containsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    return part.empty() ||
           std::search(text.begin(), text.end(), part.begin(), part.end(), sameIgnoringAsciiCase) != text.end();
}

// Names: as containsIgnoringAsciiCase, with "_" and " " alike, so a filter typed as the game
// shows a name ("great helm") finds the file's "Great_Helm", and one typed with underscores
// finds it too.
constexpr char nameFolded(char c) { return c == '_' ? ' ' : asciiLower(c); }

inline bool containsName(std::string_view text, std::string_view part)
{
    const auto same = [](char a, char b) { return nameFolded(a) == nameFolded(b); };
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// Byte order of the lowered texts (bytes compared unsigned).
inline bool lessIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(asciiLower(x)) < static_cast<unsigned char>(asciiLower(y));
    });
}

}  // namespace dv
