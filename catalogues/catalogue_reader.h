#pragma once
// The reading rules the three catalogue files share, over the file's bytes in memory: a
// cursor that reads tokens, decimal integers and lines. The file is read whole once;
// nothing here copies bytes or reads outside them.
#include "platform/file_io.h"
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

struct ReadInteger {
    int32_t value = 0;      // 0 when no digits were found; saturated on overflow
    bool found = false;     // at least one digit was read
    bool overflow = false;  // the digits did not fit in 32 bits
};

class CatalogueReader {
public:
    explicit CatalogueReader(std::string_view bytes) : bytes_(bytes) {}

    // Skips whitespace (space, tab, LF, VT, FF, CR), then takes every byte up to the next
    // whitespace byte or the end. Empty only at the end of the bytes.
    std::string_view token();
    // Skips whitespace, then reads an optional "+" or "-" and decimal digits, stopping at
    // the first byte that cannot continue the number; the rest of that line stays unread.
    // Without digits only the whitespace is consumed.
    [[nodiscard]] ReadInteger integer();
    // The bytes up to and including the next LF, or up to the end when no LF follows.
    // A CR before the LF belongs to the line, so CR LF and LF files read the same.
    std::string_view line();
    // Reads `count` lines, stopping early at the end of the bytes (a count read from a
    // file may be huge).
    void skipLines(int64_t count);

    bool atEnd() const { return position_ >= bytes_.size(); }
    // The bytes not yet read.
    std::string_view rest() const { return bytes_.substr(position_); }
    // The offset of the next byte to be read.
    size_t position() const { return position_; }
    size_t size() const { return bytes_.size(); }

private:
    void skipWhitespace();

    std::string_view bytes_;
    size_t position_ = 0;
};

// `text` whole as an unsigned 32-bit decimal number ("136314896"); none when it is empty,
// holds anything but digits, or does not fit.
std::optional<uint32_t> parseUnsigned32(std::string_view text);

// Reads a catalogue file (a Windows-style path, mapped onto the disk) whole into `bytes`.
// The failure names the file as the caller wrote it.
[[nodiscard]] Status readCatalogueFile(const std::string& path, FileBytes& bytes);

// Reads the entry count of an item or troop file and checks it before anything is sized
// from it: it must be present, not negative, and no more than the file's size (every
// entry the file supplies takes at least one byte).
[[nodiscard]] Status readEntryCount(CatalogueReader& reader, const std::string& path, int32_t& count);

}  // namespace dv
