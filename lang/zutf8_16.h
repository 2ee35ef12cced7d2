#pragma once
// Turns the bytes of a language file into text in the narrow character set. UTF-16 (either
// byte order) and UTF-8 are recognised by their marks, UTF-8 without a mark by a validity
// test; anything else passes through byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

class ZUtf8_16 {
public:
    // Detection tries the kinds in the order BE, LE, UTF-8 mark, UTF-8 without a mark.
    enum EncodingKind : uint8_t {
        EncodingNone = 0,
        EncodingUtf16BE = 1,  // FE FF, text from byte 2
        EncodingUtf16LE = 2,  // FF FE, text from byte 2
        EncodingUtf8Bom = 3,  // EF BB BF, text from byte 3
        EncodingUtf8 = 4,     // no mark, LooksLikeUtf8 holds; text from byte 0
    };

    EncodingKind Encoding = EncodingNone;

    // The validity test for data without a mark: false for empty or pure-ASCII data, for a
    // zero byte, a continuation byte in lead position, a C0 or E0 lead, a lead of four bytes
    // or more, or a bad continuation byte. A sequence cut off by the end does not count
    // against the data.
    [[nodiscard]] static bool LooksLikeUtf8(std::string_view bytes);
    // Classifies the data, stores the kind in Encoding and returns it. A mark counts only
    // where all its bytes are present.
    EncodingKind DetectEncoding(std::string_view bytes);
    // Classifies `stream` and, for every kind but EncodingNone, puts the converted text
    // into `text` (replacing what it held). Empty input leaves Encoding and `text` as they
    // were. Always true.
    //  - UTF-16BE: every unit after the mark, zero units included; an odd last byte is dropped.
    //  - UTF-16LE: the units after the mark up to the first zero unit; an odd last byte is dropped.
    //  - UTF-8 (with or without the mark): the bytes up to the first zero byte. When they
    //    convert to nothing (empty, or not UTF-8 of one to three bytes per character), the
    //    text is the stream's own bytes from its first byte, mark included, up to the first
    //    zero byte.
    // Characters the narrow set lacks become its default character ("?").
    bool Decode(std::string_view stream, std::string& text);

    // Reads the named file (a Windows-style path, mapped by dv::paths::resolve), decodes it
    // with a fresh ZUtf8_16 and appends the result to `out` (the file's bytes as they stand
    // for EncodingNone). A missing file shows the error box "load <name> language file
    // failed..." once and returns false with `out` untouched; a file that exists but cannot
    // be read throws FileError naming it and the reason.
    [[nodiscard]] static bool LoadTextFile(const std::string& fileName, std::string& out);

private:
    // Decode, except that where the text would be the stream's bytes exactly (UTF-8 without
    // a mark that the narrow set holds as it stands) it sets `same` and leaves `text` alone,
    // so the caller can keep the bytes it has instead of a copy.
    void decode(std::string_view stream, std::string& text, bool& same);
};

}  // namespace dv
