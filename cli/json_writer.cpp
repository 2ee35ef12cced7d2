/*
 * Builds JSON text by appending to one string. Strings pass through jsonString, which checks them
 * sequence by sequence, and elements pass through separate, which decides on the comma. Two pieces
 * of state drive that: a stack with one "still empty" flag per open container, and a mark that a
 * key awaits its value. Nesting and key order are not checked, so callers must pair begin with end
 * and follow each key with one value.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace dv::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one
// (overlong forms, surrogates and values beyond U+10FFFF included).
size_t sequenceLength(std::string_view s)
{
    auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; the loop in jsonString ensures
    // that.
    unsigned char b = at(0);
    if (b < 0x80) return 1;
    size_t length = 0;
    uint32_t code = 0;
    uint32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only values beyond U+10FFFF, so
    // neither range is accepted as a lead byte.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, code = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, code = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, code = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!isContinuation(at(i))) return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum of 0x800, and ED A0 80 decodes to the surrogate
    // 0xD800; both are refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string jsonString(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    while (!utf8.empty()) {
        auto b = static_cast<unsigned char>(utf8[0]);
        size_t length = sequenceLength(utf8);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so valid text right after a bad byte survives. A text
            // ending in the cut-off sequence E2 82 gives two replacement characters.
            length = 1;
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20) {
            // The escape takes six characters and a terminator, seven bytes in all.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(b));
            out += escaped;
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    out += '"';
    return out;
}

void JsonWriter::separate()
{
    // A value straight after its key takes no comma and leaves the container's flag alone, since
    // key() has already cleared it. Key a, value 1, key b inside an object thus gives {"a":1,"b":
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (firstInContainer_.empty()) return;
    if (!firstInContainer_.back()) text_ += ',';
    firstInContainer_.back() = false;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    text_ += '{';
    firstInContainer_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    text_ += '}';
    if (!firstInContainer_.empty()) firstInContainer_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    text_ += '[';
    firstInContainer_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    text_ += ']';
    if (!firstInContainer_.empty()) firstInContainer_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view utf8)
{
    separate();
    text_ += jsonString(utf8);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8)
{
    separate();
    text_ += jsonString(utf8);
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number)
{
    separate();
    text_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    text_ += "null";
    return *this;
}

}  // namespace dv::cli
