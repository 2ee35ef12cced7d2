// Finding the first occurrence of bytes, from a given offset on.
#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace dv {
namespace {

TEST(FindBytes, FindsTheFirstOccurrenceAtOrAfterTheStart)
{
    // Zero bytes and near-misses around the occurrences, which lie at the start and the end.
    const std::string haystack = std::string("key\0ke\0kex\0\0\0key", 16) + std::string(5000, '\0') + "kez" + "key";
    struct Case {
        const char* name;
        std::string needle;
        size_t from;
        std::optional<size_t> found;
    };
    const Case cases[] = {
        {"at the start", "key", 0, 0},
        {"after the start", "key", 1, 13},
        {"the last", "key", 14, haystack.size() - 3},
        {"with zero bytes", std::string("\0\0key", 5), 0, 11},
        {"none", "kez!", 0, std::nullopt},
        {"from the end", "key", haystack.size(), std::nullopt},
        {"from past the end", "key", haystack.size() + 1, std::nullopt},
        {"longer than what is left", "keykey", haystack.size() - 5, std::nullopt},
        {"no needle", "", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findBytes(haystack, c.needle, c.from), c.found);
    }
}

}  // namespace
}  // namespace dv
