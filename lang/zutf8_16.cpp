#include "lang/zutf8_16.h"

#include "platform/codepage.h"
#include "platform/error_box.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/utf.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace dv {
namespace {

constexpr std::string_view kUtf16BEMark = "\xFE\xFF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// The decoder takes sequences of one to three bytes (no character beyond U+FFFF).
constexpr size_t kLongestUtf8Sequence = 3;

// The program's own texts, held in UTF-8 and converted to the narrow set when shown. The
// format has no blank between "found" and "or".
constexpr std::string_view kMissingFileFormat =
    "load %s language file failed\n\nfile not foundor opened by other program！";
constexpr std::string_view kMissingFileCaption = "错误";
static_assert(kMissingFileCaption.size() == 6, "the source must be read as UTF-8");

unsigned byteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::string_view upToZeroByte(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// The format with the file name, exactly as the caller passed it, in place of "%s".
std::string missingFileMessage(const std::string& fileName)
{
    const size_t slot = kMissingFileFormat.find("%s");
    return codepage::utf8ToNarrow(kMissingFileFormat.substr(0, slot)) + fileName +
           codepage::utf8ToNarrow(kMissingFileFormat.substr(slot + 2));
}

}  // namespace

bool ZUtf8_16::LooksLikeUtf8(std::string_view bytes)
{
    bool ascii = true;  // only bytes below 0x80 so far
    bool sound = true;  // no fault so far
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned b = byteAt(bytes, i);
        if (b == 0x00) {
            ascii = sound = false;
            break;
        }
        if (b < 0x80) {
            ++i;
        } else if (b < 0xC0) {  // a continuation byte where a sequence should start
            ascii = sound = false;
            break;
        } else if (b < 0xE0) {
            ascii = false;
            if (i + 1 >= n) break;  // cut off by the end: not held against the data
            if ((b & 0x1F) == 0 || (byteAt(bytes, i + 1) & 0xC0) != 0x80) {
                sound = false;
                break;
            }
            i += 2;
        } else if (b < 0xF0) {
            ascii = false;
            if (i + 2 >= n) break;
            if ((b & 0x0F) == 0 || (byteAt(bytes, i + 1) & 0xC0) != 0x80 || (byteAt(bytes, i + 2) & 0xC0) != 0x80) {
                sound = false;
                break;
            }
            i += 3;
        } else {  // four-byte and longer sequences are not accepted
            ascii = sound = false;
            break;
        }
    }
    return !ascii && sound;
}

ZUtf8_16::EncodingKind ZUtf8_16::DetectEncoding(std::string_view bytes)
{
    Encoding = EncodingNone;
    if (bytes.starts_with(kUtf16BEMark))
        Encoding = EncodingUtf16BE;
    else if (bytes.starts_with(kUtf16LEMark))
        Encoding = EncodingUtf16LE;
    else if (bytes.starts_with(kUtf8Mark))
        Encoding = EncodingUtf8Bom;
    else if (LooksLikeUtf8(bytes))
        Encoding = EncodingUtf8;
    return Encoding;
}

bool ZUtf8_16::Decode(std::string_view stream, std::string& text)
{
    bool same = false;
    decode(stream, text, same);
    if (same) text.assign(stream);
    return true;
}

void ZUtf8_16::decode(std::string_view stream, std::string& text, bool& same)
{
    same = false;
    if (stream.empty()) return;

    switch (DetectEncoding(stream)) {
    case EncodingUtf16BE: {
        // Every whole unit after the mark, zero units included; an odd last byte is no part
        // of the text.
        const std::string_view body = stream.substr(kUtf16BEMark.size());
        std::u16string units(body.size() / 2, u'\0');
        for (size_t k = 0; k < units.size(); ++k)
            units[k] = static_cast<char16_t>(byteAt(body, 2 * k) << 8 | byteAt(body, 2 * k + 1));
        text = codepage::utf16ToNarrow(units);
        break;
    }
    case EncodingUtf16LE: {
        // The units after the mark up to the first zero unit; an odd last byte is dropped.
        const std::string_view body = stream.substr(kUtf16LEMark.size());
        std::u16string units;
        units.reserve(body.size() / 2);
        for (size_t at = 0; at + 1 < body.size(); at += 2) {
            const auto unit = static_cast<char16_t>(byteAt(body, at) | byteAt(body, at + 1) << 8);
            if (unit == 0) break;
            units += unit;
        }
        text = codepage::utf16ToNarrow(units);
        break;
    }
    case EncodingUtf8Bom:
    case EncodingUtf8: {
        const size_t markSize = Encoding == EncodingUtf8Bom ? kUtf8Mark.size() : 0;
        const std::string_view body = upToZeroByte(stream.substr(markSize));
        std::string converted;
        // Text of one- to three-byte sequences with no surrogate comes back from UTF-16 to a
        // UTF-8 narrow set unchanged: it is copied as it stands, without the two passes.
        const bool itself = codepage::narrowIsUtf8() && utf::isValidUtf8(body, kLongestUtf8Sequence);
        if (itself && !body.empty() && body.size() == stream.size()) {
            same = true;
            break;
        }
        if (itself)
            converted.assign(body);
        else if (auto units = utf::utf8ToUtf16(body, kLongestUtf8Sequence))
            converted = codepage::utf16ToNarrow(*units);
        // Nothing converted (no text, or not UTF-8 the decoder takes): the raw bytes, mark
        // included, are handed on and read in the narrow set.
        if (converted.empty())
            text.assign(upToZeroByte(stream));
        else
            text = std::move(converted);
        break;
    }
    case EncodingNone:
        break;
    }
}

bool ZUtf8_16::LoadTextFile(const std::string& fileName, std::string& out)
{
    const std::filesystem::path file = paths::resolve(fileName);
    std::error_code ignored;
    if (fileName.empty() || std::filesystem::status(file, ignored).type() == std::filesystem::file_type::not_found) {
        showErrorBox(missingFileMessage(paths::shown(fileName)), codepage::utf8ToNarrow(kMissingFileCaption));
        return false;
    }

    std::string bytes;
    if (const Status read = readWholeFile(file, fileName, bytes); !read) throw FileError(read.message());

    ZUtf8_16 decoder;
    std::string text;
    bool same = false;
    decoder.decode(bytes, text, same);
    std::string& result = decoder.Encoding == EncodingNone || same ? bytes : text;
    if (out.empty())
        out = std::move(result);
    else
        out += result;
    return true;
}

}  // namespace dv
