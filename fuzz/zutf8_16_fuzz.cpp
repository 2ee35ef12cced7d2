// ZUtf8_16 over arbitrary bytes: the first byte picks the narrow character set the text is
// converted into, the rest is the data. Detection must agree with the marks and the
// validity test; Decode must leave the text alone where it converts nothing, and hand on
// the raw bytes where a UTF-8 conversion gives nothing.
#include "fuzz/fuzz_check.h"
#include "lang/zutf8_16.h"
#include "platform/codepage.h"
#include "platform/utf.h"

namespace {

using dv::ZUtf8_16;

constexpr const char* kNarrowSets[] = {"UTF-8", "CP936", "CP1252", "GB18030"};

// The validity test by its rules, byte by byte: false for empty or pure ASCII data; a zero
// byte, a continuation byte in lead position, a C0 or E0 lead, a lead of four bytes or more
// or a bad continuation byte is a fault; a sequence cut off by the end is not.
bool referenceLooksLikeUtf8(std::string_view data)
{
    bool ascii = true;
    size_t i = 0;
    while (i < data.size()) {
        const unsigned b = static_cast<unsigned char>(data[i]);
        auto continuation = [&](size_t at) { return (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80; };
        if (b == 0) return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        ascii = false;
        if (b < 0xC0 || b >= 0xF0) return false;
        const size_t length = b < 0xE0 ? 2 : 3;
        if (i + length > data.size()) break;
        if (b == 0xC0 || b == 0xE0 || !continuation(i + 1) || (length == 3 && !continuation(i + 2))) return false;
        i += length;
    }
    return !ascii;
}

ZUtf8_16::EncodingKind expectedKind(std::string_view data)
{
    if (data.starts_with("\xFE\xFF")) return ZUtf8_16::EncodingUtf16BE;
    if (data.starts_with("\xFF\xFE")) return ZUtf8_16::EncodingUtf16LE;
    if (data.starts_with("\xEF\xBB\xBF")) return ZUtf8_16::EncodingUtf8Bom;
    if (ZUtf8_16::LooksLikeUtf8(data)) return ZUtf8_16::EncodingUtf8;
    return ZUtf8_16::EncodingNone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    FUZZ_CHECK(dv::codepage::setNarrowCharset(kNarrowSets[data[0] % std::size(kNarrowSets)]));
    const std::string_view bytes = dv::fuzz::asText(data + 1, size - 1);

    const bool looksLikeUtf8 = ZUtf8_16::LooksLikeUtf8(bytes);
    FUZZ_CHECK(looksLikeUtf8 == referenceLooksLikeUtf8(bytes));
    bool ascii = true;
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) FUZZ_CHECK(!looksLikeUtf8);

    ZUtf8_16 detector;
    const ZUtf8_16::EncodingKind kind = detector.DetectEncoding(bytes);
    FUZZ_CHECK(kind == detector.Encoding);
    FUZZ_CHECK(kind == expectedKind(bytes));

    // A text that Decode must replace, or leave as it is.
    const std::string sentinel = "\x01untouched\x02";
    ZUtf8_16 decoder;
    decoder.Encoding = ZUtf8_16::EncodingUtf16LE;
    std::string text = sentinel;
    FUZZ_CHECK(decoder.Decode(bytes, text));
    if (bytes.empty()) {
        FUZZ_CHECK(decoder.Encoding == ZUtf8_16::EncodingUtf16LE);
        FUZZ_CHECK(text == sentinel);
        return 0;
    }
    FUZZ_CHECK(decoder.Encoding == kind);
    const std::string_view upToZero = bytes.substr(0, bytes.find('\0'));
    switch (kind) {
    case ZUtf8_16::EncodingNone:
        FUZZ_CHECK(text == sentinel);
        break;
    case ZUtf8_16::EncodingUtf8:
    case ZUtf8_16::EncodingUtf8Bom: {
        // The text is the UTF-8 after the mark converted through UTF-16, or the raw bytes
        // where that gives nothing (however the decoder gets there).
        const size_t mark = kind == ZUtf8_16::EncodingUtf8Bom ? 3 : 0;
        const std::string_view body = bytes.substr(mark).substr(0, bytes.substr(mark).find('\0'));
        std::string converted;
        if (auto units = dv::utf::utf8ToUtf16(body, 3)) converted = dv::codepage::utf16ToNarrow(*units);
        FUZZ_CHECK(text == (converted.empty() ? std::string(upToZero) : converted));
        // Never longer than the bytes it came from, in any narrow set of at most four bytes
        // per character; never empty unless the raw bytes are.
        FUZZ_CHECK(text.size() <= 4 * upToZero.size());
        FUZZ_CHECK(!text.empty() || upToZero.empty());
        if (kind == ZUtf8_16::EncodingUtf8Bom && upToZero.size() == 3) FUZZ_CHECK(text == upToZero);
        break;
    }
    case ZUtf8_16::EncodingUtf16BE:
    case ZUtf8_16::EncodingUtf16LE:
        // Two bytes per unit; at most four narrow bytes per unit.
        FUZZ_CHECK(text.size() <= 2 * (bytes.size() - 2) + 4);
        break;
    }
    return 0;
}
