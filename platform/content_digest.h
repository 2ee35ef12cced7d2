#pragma once
// The digest of a file's bytes that its stamp keeps (see FileStamp): XXH64 with seed 0, taken
// in pieces as the bytes pass, so a file can be checked while it streams through a small
// buffer. Any split of the same bytes gives the same value.
#include <cstdint>
#include <memory>
#include <string_view>

namespace dv {

class ContentDigest {
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(ContentDigest&&) noexcept;
    ContentDigest& operator=(ContentDigest&&) noexcept;

    void add(std::string_view bytes);
    uint64_t value() const;

private:
    struct State;  // the hash library's, kept out of every file that takes a digest
    std::unique_ptr<State> state_;
};

// The digest of `bytes` taken in one piece.
uint64_t contentDigest(std::string_view bytes);

}  // namespace dv
