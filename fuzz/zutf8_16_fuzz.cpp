// ZUtf8_16 over arbitrary bytes: the first byte picks the narrow character set the text is
// converted into, the rest is the data. Detection must agree with the marks and the
// validity test; Decode must leave the text alone where it converts nothing, and hand on
// the raw bytes where a UTF-8 conversion gives nothing.
#include "fuzz/fuzz_check.h"
#include "lang/zutf8_16.h"
#include "platform/codepage.h"

namespace {

using dv::ZUtf8_16;

constexpr const char* kNarrowSets[] = {"UTF-8", "CP936", "CP1252", "GB18030"};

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
    case ZUtf8_16::EncodingUtf8Bom:
        // Never longer than the bytes it came from, in any narrow set of at most four bytes
        // per character; never empty unless the raw bytes are.
        FUZZ_CHECK(text.size() <= 4 * upToZero.size());
        FUZZ_CHECK(!text.empty() || upToZero.empty());
        if (kind == ZUtf8_16::EncodingUtf8Bom && upToZero.size() == 3) FUZZ_CHECK(text == upToZero);
        break;
    case ZUtf8_16::EncodingUtf16BE:
    case ZUtf8_16::EncodingUtf16LE:
        // Two bytes per unit; at most four narrow bytes per unit.
        FUZZ_CHECK(text.size() <= 2 * (bytes.size() - 2) + 4);
        break;
    }
    return 0;
}
