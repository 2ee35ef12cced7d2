#pragma once
// The digest of a file's bytes that its stamp keeps (see FileStamp): XXH64 with seed 0, taken
// in pieces as the bytes pass, so a file can be checked while it streams through a small
// buffer. Any split of the same bytes gives the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dv {

class ContentDigest {
public:
    ContentDigest();
    void add(std::string_view bytes);
    uint64_t value() const;

private:
    static constexpr size_t kStripe = 32;
    uint64_t lanes_[4];
    unsigned char pending_[kStripe];  // the start of a stripe not yet complete
    size_t pendingSize_ = 0;
    uint64_t total_ = 0;
};

// The digest of `bytes` taken in one piece.
uint64_t contentDigest(std::string_view bytes);

}  // namespace dv
