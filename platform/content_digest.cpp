#include "platform/content_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dv {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// The algorithm reads little-endian words, whatever the machine (compilers make this one load).
template <typename Word>
Word littleEndian(const unsigned char* at)
{
    Word value = 0;
    for (size_t i = 0; i < sizeof(Word); ++i) value |= static_cast<Word>(at[i]) << (8 * i);
    return value;
}

uint64_t word64(const unsigned char* at) { return littleEndian<uint64_t>(at); }
uint32_t word32(const unsigned char* at) { return littleEndian<uint32_t>(at); }

uint64_t round(uint64_t lane, uint64_t input) { return std::rotl(lane + input * kPrime2, 31) * kPrime1; }

uint64_t mergeRound(uint64_t hash, uint64_t lane) { return (hash ^ round(0, lane)) * kPrime1 + kPrime4; }

}  // namespace

ContentDigest::ContentDigest() : lanes_ {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentDigest::add(std::string_view bytes)
{
    // An empty view may hold no pointer at all, which memcpy must not be given.
    if (bytes.empty()) return;
    auto at = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    total_ += left;
    const auto stripe = [this](const unsigned char* from) {
        for (int lane = 0; lane < 4; ++lane) lanes_[lane] = round(lanes_[lane], word64(from + 8 * lane));
    };
    if (pendingSize_ > 0) {
        const size_t taken = std::min(left, kStripe - pendingSize_);
        std::memcpy(pending_ + pendingSize_, at, taken);
        pendingSize_ += taken;
        at += taken;
        left -= taken;
        if (pendingSize_ < kStripe) return;
        stripe(pending_);
        pendingSize_ = 0;
    }
    for (; left >= kStripe; at += kStripe, left -= kStripe) stripe(at);
    std::memcpy(pending_, at, left);
    pendingSize_ = left;
}

uint64_t ContentDigest::value() const
{
    uint64_t hash;
    if (total_ >= kStripe) {
        hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
        for (uint64_t lane : lanes_) hash = mergeRound(hash, lane);
    } else {
        hash = lanes_[2] + kPrime5;  // lane 2 still holds the seed
    }
    hash += total_;
    const unsigned char* at = pending_;
    size_t left = pendingSize_;
    for (; left >= 8; at += 8, left -= 8) hash = std::rotl(hash ^ round(0, word64(at)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = std::rotl(hash ^ (uint64_t {word32(at)} * kPrime1), 23) * kPrime2 + kPrime3;
        at += 4;
        left -= 4;
    }
    for (; left > 0; ++at, --left) hash = std::rotl(hash ^ (*at * kPrime5), 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

uint64_t contentDigest(std::string_view bytes)
{
    ContentDigest digest;
    digest.add(bytes);
    return digest.value();
}

}  // namespace dv
