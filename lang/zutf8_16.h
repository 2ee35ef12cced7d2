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
    enum EncodingKind : uint8_t {
        EncodingNone = 0,
        EncodingUtf16BE = 1,
        EncodingUtf16LE = 2,
        EncodingUtf8Bom = 3,
        EncodingUtf8 = 4,
    };

    EncodingKind Encoding = EncodingNone;

    // The validity test for data without a mark: false for empty or pure-ASCII data.
    static bool LooksLikeUtf8(std::string_view bytes);
    // Classifies the data, stores the kind in Encoding and returns it.
    EncodingKind DetectEncoding(std::string_view bytes);
    // Classifies `stream` and, for every kind but EncodingNone, puts the converted text
    // into `text`. Empty input leaves Encoding and `text` as they were. Always true.
    bool Decode(std::string_view stream, std::string& text);

    // Reads the named file (a Windows-style path), decodes it with a fresh ZUtf8_16 and
    // appends the result to `out` (the file's bytes as they stand for EncodingNone). A
    // missing file shows the error box "load <name> language file failed..." and returns
    // false; a file that exists but cannot be read throws FileError naming it and why.
    static bool LoadTextFile(const std::string& fileName, std::string& out);
};

}  // namespace dv
