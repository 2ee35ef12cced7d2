#pragma once
// The reading rules the three catalogue files share, over the file's bytes in memory: a
// cursor that reads tokens, decimal integers and lines. The file is read whole once;
// nothing here copies bytes or reads outside them.
#include "catalogues/catalogue_bytes.h"
#include "platform/file_io.h"
#include "platform/status.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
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
    // Line ends are listed ahead of the reads, a span of bytes at a time in one pass, so
    // finding the next line end, or the n-th, is a look-up: a scan per line would cost a
    // mispredicted branch and a chain of dependent steps for nearly every line.
    static constexpr size_t kSpanBytes = 4096;

    // The token at the reads' position when it does not fit one mask.
    std::string_view longToken();
    // The offset of the `count`-th LF at or after `from` (count >= 1), or the size when
    // fewer follow. Reads only move on, so every LF listed before nextFeed_ lies before
    // `from`.
    size_t lineFeedAfter(size_t from, int64_t count);
    // lineFeedAfter when the list does not yet reach the wanted LF.
    size_t seekLineFeed(size_t from, int64_t count);
    // Lists the line ends of the span that starts at `from`.
    void listLineFeeds(size_t from);

    std::string_view bytes_;
    size_t position_ = 0;

    std::array<uint16_t, kSpanBytes> lineFeeds_;  // offsets from spanStart_, ascending
    size_t spanStart_ = 0;
    size_t spanEnd_ = 0;  // every LF in [spanStart_, spanEnd_) is listed
    size_t listed_ = 0;
    size_t nextFeed_ = 0;  // the first listed LF not yet passed
};

// Reads a catalogue file (a Windows-style path, mapped onto the disk) whole into `bytes`.
// The failure names the file as the caller wrote it.
[[nodiscard]] Status readCatalogueFile(const std::string& path, FileBytes& bytes);

// Reads the entry count of an item or troop file and checks it before anything is sized
// from it: it must be present, not negative, and no more than the file's size (every
// entry the file supplies takes at least one byte).
[[nodiscard]] Status readEntryCount(CatalogueReader& reader, const std::string& path, int32_t& count);

// The reads the loaders make for every entry are defined here, so the loaders' loops can
// keep the cursor in registers: each entry's reads depend on the one before.

inline std::string_view CatalogueReader::token()
{
    using namespace catalogue_bytes;
    // A token that starts and ends within the next kMaskBytes, as nearly all do, is found
    // in the one mask.
    if (bytes_.size() - position_ >= kMaskBytes) {
        const char* at = bytes_.data() + position_;
        const unsigned spaces = whitespaceBits(at);
        const int skipped = std::countr_zero(~spaces);  // at most kMaskBytes
        if (const unsigned after = spaces >> skipped; after != 0) {
            const int length = std::countr_zero(after);
            position_ += static_cast<size_t>(skipped + length);
            return {at + skipped, static_cast<size_t>(length)};
        }
    }
    return longToken();
}

inline ReadInteger CatalogueReader::integer()
{
    using namespace catalogue_bytes;
    const char* begin = bytes_.data();
    const char* end = begin + bytes_.size();
    // Numbers follow a byte or two of whitespace: a plain loop is quicker here than a mask.
    const char* at = begin + position_;
    while (at < end && isWhitespace(*at)) ++at;
    position_ = static_cast<size_t>(at - begin);

    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) {
        negative = *at == '-';
        ++at;
    }
    if (at >= end || !isDigit(*at)) return {};

    // The magnitude may reach 2^31 for a negative number; anything above is overflow.
    constexpr uint64_t kLimit = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; at < end && isDigit(*at); ++at) {
        if (!overflow) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(*at - '0');
            overflow = magnitude > kLimit;
        }
    }
    position_ = static_cast<size_t>(at - begin);

    ReadInteger result;
    result.found = true;
    if (negative) {
        overflow = overflow || magnitude > kLimit;
        result.value = overflow ? std::numeric_limits<int32_t>::min()
                                : static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    } else {
        overflow = overflow || magnitude >= kLimit;
        result.value = overflow ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
    }
    result.overflow = overflow;
    return result;
}

inline std::string_view CatalogueReader::line()
{
    if (atEnd()) return {};
    const size_t start = position_;
    const size_t lf = lineFeedAfter(start, 1);
    position_ = lf < bytes_.size() ? lf + 1 : bytes_.size();
    return bytes_.substr(start, position_ - start);
}

inline void CatalogueReader::skipLines(int64_t count)
{
    if (count <= 0 || atEnd()) return;
    const size_t lf = lineFeedAfter(position_, count);
    position_ = lf < bytes_.size() ? lf + 1 : bytes_.size();
}

inline size_t CatalogueReader::lineFeedAfter(size_t from, int64_t count)
{
    // When `from` is below spanStart_ the offset wraps round to a huge number, and the slow
    // path lists a new span.
    const size_t offset = from - spanStart_;
    if (nextFeed_ < listed_ && lineFeeds_[nextFeed_] >= offset && static_cast<uint64_t>(count) <= listed_ - nextFeed_) {
        nextFeed_ += static_cast<size_t>(count);
        return spanStart_ + lineFeeds_[nextFeed_ - 1];
    }
    return seekLineFeed(from, count);
}

}  // namespace dv
