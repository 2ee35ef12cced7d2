#include "catalogues/catalogue_reader.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstring>

namespace dv {
namespace {

using namespace catalogue_bytes;

constexpr size_t kBlockBytes = 64;  // line ends are listed a 64-bit mask at a time

uint64_t lineFeedBlockAt(const char* at)
{
    uint64_t bits = 0;
    for (size_t part = 0; part < kBlockBytes / kMaskBytes; ++part)
        bits |= uint64_t{lineFeedBits(at + part * kMaskBytes)} << (part * kMaskBytes);
    return bits;
}

// Bit i is set when at[i] is LF, for the kBlockBytes from `at` on; no byte at or past
// at + available is read, and those count as other bytes.
uint64_t lineFeedBlock(const char* at, size_t available)
{
    if (available >= kBlockBytes) return lineFeedBlockAt(at);
    std::array<char, kBlockBytes> padded{};
    std::memcpy(padded.data(), at, available);
    return lineFeedBlockAt(padded.data());
}

// The first byte from `at` on that is (or, for `wanted` false, is not) whitespace, or `end`.
const char* findWhitespace(const char* at, const char* end, bool wanted)
{
    const unsigned flip = wanted ? 0u : (1u << kMaskBytes) - 1;
    for (; static_cast<size_t>(end - at) >= kMaskBytes; at += kMaskBytes) {
        if (unsigned bits = whitespaceBits(at) ^ flip; bits != 0) return at + std::countr_zero(bits);
    }
    while (at < end && isWhitespace(*at) != wanted) ++at;
    return at;
}

}  // namespace

std::string_view CatalogueReader::longToken()
{
    const char* end = bytes_.data() + bytes_.size();
    const char* start = findWhitespace(bytes_.data() + position_, end, false);
    const char* stop = findWhitespace(start, end, true);
    position_ = static_cast<size_t>(stop - bytes_.data());
    return {start, static_cast<size_t>(stop - start)};
}

void CatalogueReader::listLineFeeds(size_t from)
{
    static_assert(kSpanBytes - 1 <= std::numeric_limits<uint16_t>::max(), "offsets fit the list");
    spanStart_ = from;
    spanEnd_ = from + std::min(kSpanBytes, bytes_.size() - from);
    const char* span = bytes_.data() + from;
    const size_t length = spanEnd_ - spanStart_;
    // A loop per LF: with one or two LFs in most blocks its branches predict well, and it
    // does less than a fixed number of writes per block.
    size_t listed = 0;
    for (size_t block = 0; block < length; block += kBlockBytes) {
        for (uint64_t feeds = lineFeedBlock(span + block, length - block); feeds != 0; feeds &= feeds - 1)
            lineFeeds_[listed++] = static_cast<uint16_t>(block + static_cast<size_t>(std::countr_zero(feeds)));
    }
    listed_ = listed;
    nextFeed_ = 0;
}

size_t CatalogueReader::seekLineFeed(size_t from, int64_t count)
{
    if (from < spanStart_ || from > spanEnd_) listLineFeeds(from);
    for (;;) {
        const size_t offset = from - spanStart_;
        while (nextFeed_ < listed_ && lineFeeds_[nextFeed_] < offset) ++nextFeed_;
        const size_t ahead = listed_ - nextFeed_;
        if (static_cast<uint64_t>(count) <= ahead) {
            nextFeed_ += static_cast<size_t>(count);
            return spanStart_ + lineFeeds_[nextFeed_ - 1];
        }
        count -= static_cast<int64_t>(ahead);
        if (spanEnd_ >= bytes_.size()) return bytes_.size();
        from = spanEnd_;
        listLineFeeds(from);
    }
}

Status readCatalogueFile(const std::string& path, FileBytes& bytes)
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
