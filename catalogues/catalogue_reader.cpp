#include "catalogues/catalogue_reader.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <cstring>
#include <limits>

namespace dv {
namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CatalogueReader::skipWhitespace()
{
    while (position_ < bytes_.size() && isWhitespace(bytes_[position_])) ++position_;
}

std::string_view CatalogueReader::token()
{
    skipWhitespace();
    size_t start = position_;
    while (position_ < bytes_.size() && !isWhitespace(bytes_[position_])) ++position_;
    return bytes_.substr(start, position_ - start);
}

ReadInteger CatalogueReader::integer()
{
    skipWhitespace();
    size_t at = position_;
    bool negative = false;
    if (at < bytes_.size() && (bytes_[at] == '+' || bytes_[at] == '-')) {
        negative = bytes_[at] == '-';
        ++at;
    }
    if (at >= bytes_.size() || !isDigit(bytes_[at])) return {};

    // The magnitude may reach 2^31 for a negative number; anything above is overflow.
    constexpr uint64_t kLimit = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    bool overflow = false;
    while (at < bytes_.size() && isDigit(bytes_[at])) {
        if (!overflow) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(bytes_[at] - '0');
            if (magnitude > kLimit) overflow = true;
        }
        ++at;
    }
    position_ = at;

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

std::string_view CatalogueReader::line()
{
    size_t start = position_;
    if (start >= bytes_.size()) return {};
    const void* lf = std::memchr(bytes_.data() + start, '\n', bytes_.size() - start);
    position_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data()) + 1 : bytes_.size();
    return bytes_.substr(start, position_ - start);
}

void CatalogueReader::skipLines(int64_t count)
{
    for (int64_t i = 0; i < count && !atEnd(); ++i) line();
}

Status readCatalogueFile(const std::string& path, std::string& bytes)
{
    return readWholeFile(paths::resolve(path), path, bytes);
}

Status readEntryCount(CatalogueReader& reader, const std::string& path, int32_t& count)
{
    ReadInteger n = reader.integer();
    if (!n.found) return Status::failure(path, "the entry count cannot be read");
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
