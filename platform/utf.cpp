/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Everything that takes UTF-8 loops
 * over readUtf8, which judges only the front of the view; the loop then cuts off the length it got
 * and asks again. A length of 0 has to be dealt with before that cut, or the loop would never move
 * on. Surrogates pass readUtf8, so each caller decides about them itself.
 */
#include "platform/utf.h"

namespace dv::utf {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Picks the shortest form by range and spreads the bits six to a byte. U+20AC falls in the
// three-byte branch and gives E2 82 AC. Nothing is checked here: utf16ToUtf8 joins pairs and
// filters lone surrogates before it calls.
void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

bool isSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // What is left after the subtraction fits 20 bits for code points up to U+10FFFF, ten for each
    // unit. U+1F600 leaves 0xF600, which gives D83D and DE00.
    const char32_t above = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 + (above >> 10));
    out += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
}

Sequence readUtf8(std::string_view bytes)
{
    if (bytes.empty()) return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;  // below it the form is overlong
    // C0 and C1 are let in here and fall at the check against `smallest`: C1 BF decodes to 0x7F,
    // below 0x80.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {};  // a continuation byte, or a lead no sequence has
    }
    // Checked before the loop, which would otherwise read past the end of the view.
    if (bytes.size() < length) return {};
    for (size_t at = 1; at < length; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (!isContinuation(byte)) return {};
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    // The lead byte alone does not keep the range: F4 90 80 80 decodes to 0x110000.
    if (codePoint < smallest || codePoint > 0x10FFFF) return {};
    return {codePoint, length};
}

bool isValidUtf8(std::string_view bytes, size_t longest)
{
    while (!bytes.empty()) {
        // Most text of the game's files is ASCII, one byte a character.
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        const Sequence sequence = readUtf8(bytes);
        if (sequence.length == 0 || sequence.length > longest || isSurrogate(sequence.codePoint)) return false;
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, size_t longest)
{
    std::u16string units;
    // Enough for any text: a sequence never gives more units than it has bytes.
    units.reserve(utf8.size());
    while (!utf8.empty()) {
        const Sequence sequence = readUtf8(utf8);
        if (sequence.length == 0 || sequence.length > longest) return std::nullopt;
        appendUtf16(units, sequence.codePoint);
        utf8.remove_prefix(sequence.length);
    }
    return units;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Three bytes a unit is the most needed, as a surrogate pair makes four bytes from two units.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. The low unit is used up
            // here, hence the extra step of `i`.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isSurrogate(unit)) {
            out += '?';
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string replaceInvalidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence sequence = readUtf8(bytes);
        if (sequence.length == 0 || isSurrogate(sequence.codePoint)) {
            out += kReplacementCharacter;
            // Only one byte goes, so the rest of a broken sequence is judged afresh: E2 82 41
            // becomes two U+FFFD and then "A".
            bytes.remove_prefix(1);
        } else {
            out += bytes.substr(0, sequence.length);
            bytes.remove_prefix(sequence.length);
        }
    }
    return out;
}

}  // namespace dv::utf
