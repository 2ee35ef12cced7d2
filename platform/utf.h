#pragma once
// UTF-8 and UTF-16, the same on every system: the narrow set's conversions, the language
// files' decoder and the display of narrow texts build on these.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dv::utf {

// One UTF-8 sequence read from the start of some bytes.
struct Sequence {
    char32_t codePoint = 0;
    size_t length = 0;  // 1 to 4 bytes; 0 where no well-formed sequence starts
};

// The sequence at the start of `bytes`. None (length 0) for a continuation byte, a lead byte
// C0, C1 or F5 to FF, a sequence cut off by the end or with a byte that is not a continuation
// byte, an overlong form, or a code point beyond U+10FFFF. A surrogate code point (ED A0 80
// to ED BF BF) is read as such: isValidUtf8 refuses it, utf8ToUtf16 keeps it as a lone unit.
Sequence readUtf8(std::string_view bytes);

// Whether `codePoint` is one of UTF-16's surrogates (U+D800 to U+DFFF), no character itself.
bool isSurrogate(char32_t codePoint);

// Whether all of `bytes` is well-formed UTF-8 with no sequence longer than `longest` bytes
// (3 leaves out the characters beyond U+FFFF) and no surrogate code point. Empty text is.
bool isValidUtf8(std::string_view bytes, size_t longest = 4);

// UTF-8 to UTF-16, or nullopt when any sequence is not well-formed or is longer than
// `longest` bytes: the whole decoding fails. A surrogate code point becomes a lone unit.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, size_t longest = 4);

// Appends `codePoint` in UTF-16: one unit, or a surrogate pair beyond U+FFFF.
void appendUtf16(std::u16string& out, char32_t codePoint);

// UTF-16 to UTF-8; a lone surrogate becomes "?".
std::string utf16ToUtf8(std::u16string_view text);

// `bytes` with each byte that starts no well-formed sequence (isValidUtf8's) replaced by
// U+FFFD; the rest copied as it stands.
std::string replaceInvalidUtf8(std::string_view bytes);

}  // namespace dv::utf
