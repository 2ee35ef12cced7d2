/*
 * Feeds bytes through one XXH64 state held on the heap, or hashes them in a single call; both use
 * seed 0, so the results agree.
 */
#include "platform/content_digest.h"

// Header-only: the functions are compiled in here, no library is linked.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace dv {

struct ContentDigest::State {
    XXH64_state_t xxh;
};

ContentDigest::ContentDigest() : state_(std::make_unique<State>()) { XXH64_reset(&state_->xxh, 0); }
ContentDigest::~ContentDigest() = default;
// Leaves the source without a state: assign to it before calling add or value again.
ContentDigest::ContentDigest(ContentDigest&&) noexcept = default;
ContentDigest& ContentDigest::operator=(ContentDigest&&) noexcept = default;

void ContentDigest::add(std::string_view bytes) { XXH64_update(&state_->xxh, bytes.data(), bytes.size()); }

uint64_t ContentDigest::value() const { return XXH64_digest(&state_->xxh); }

uint64_t contentDigest(std::string_view bytes) { return XXH64(bytes.data(), bytes.size(), 0); }

}  // namespace dv
