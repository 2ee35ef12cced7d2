/*
 * Walks a catalogue file held in memory with a cursor that only moves forward. Tokens and lines
 * come back as views into those bytes, so the bytes must outlive them. Reading the file and
 * checking its entry count report failure through Status, while a number that is absent or too
 * large is told apart by the flags of ReadInteger.
 */
#include "catalogues/catalogue_reader.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace dv {
namespace {

// Space, tab, LF, VT, FF and CR: the bytes tokens end at, whatever the locale says.
bool isWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CatalogueReader::skipWhitespace()
{
    while (position_ < bytes_.size() && isWhitespace(bytes_[position_])) ++position_;
}

std::string_view CatalogueReader::token()
{
    skipWhitespace();
    const size_t start = position_;
    while (position_ < bytes_.size() && !isWhitespace(bytes_[position_])) ++position_;
    return bytes_.substr(start, position_ - start);
}

ReadInteger CatalogueReader::integer()
{
    skipWhitespace();
    const char* const end = bytes_.data() + bytes_.size();
    const char* first = bytes_.data() + position_;
    // from_chars takes a "-" but not a "+"; a sign must be followed by a digit.
    const char* digits = first < end && (*first == '+' || *first == '-') ? first + 1 : first;
    // A sign without a digit is left unread: at "+x" the cursor stays on "+", so a following
    // token() returns "+x" whole.
    if (digits >= end || !isDigit(*digits)) return {};
    if (*first == '+') first = digits;

    ReadInteger result;
    result.found = true;
    const std::from_chars_result read = std::from_chars(first, end, result.value);
    // On overflow from_chars leaves the value untouched but still points past the last digit, so
    // the number is saturated here and the cursor moves beyond it: "-99999999999" gives the
    // smallest int32_t.
    if (read.ec == std::errc::result_out_of_range) {
        result.overflow = true;
        result.value = *first == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    position_ = static_cast<size_t>(read.ptr - bytes_.data());
    return result;
}

std::string_view CatalogueReader::line()
{
    const size_t start = position_;
    skipLines(1);
    // skipLines has put the cursor after the LF, or at the end, so this length includes the LF; at
    // the end of the bytes the view is empty.
    return bytes_.substr(start, position_ - start);
}

void CatalogueReader::skipLines(int64_t count)
{
    for (; count > 0 && !atEnd(); --count) {
        const void* lf = std::memchr(bytes_.data() + position_, '\n', bytes_.size() - position_);
        position_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data()) + 1 : bytes_.size();
    }
}

std::optional<uint32_t> parseUnsigned32(std::string_view text)
{
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    uint32_t value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "12a" converts to 12 but stops at the "a", and "4294967296" is read
    // to its end but does not fit.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

Status readCatalogueFile(const std::string& path, FileBytes& bytes)
{
    return readWholeFile(paths::resolve(path), path, bytes);
}

Status readEntryCount(CatalogueReader& reader, const std::string& path, int32_t& count)
{
    ReadInteger n = reader.integer();
    if (!n.found) return Status::failure(path, "the entry count cannot be read");
    // Tested before the overflow, because a saturated negative count is negative too; its message
    // leaves out the number, which would not be the one in the file.
    if (n.value < 0) {
        return Status::failure(path, n.overflow ? "the entry count is negative"
                                                : "the entry count " + std::to_string(n.value) + " is negative");
    }
    if (n.overflow) return Status::failure(path, "the entry count is more than the file can hold");
    if (static_cast<uint64_t>(n.value) > reader.size()) {
        return Status::failure(path, "the entry count " + std::to_string(n.value) + " is more than the file can hold");
    }
    count = n.value;
    return Status::success();
}

}  // namespace dv
