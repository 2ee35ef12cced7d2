// Finding the first occurrence of bytes, from a given offset on.
#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Needles of every length up to past a block of compares, found at every distance from the
// start and the end of the bytes and beside near-misses that share the needle's first and last
// bytes, agree with a plain search; so does the system's own search.
TEST(FindBytes, AgreesWithAPlainSearchAtEveryPlace)
{
    std::mt19937 random(7);
    for (size_t length = 1; length <= 20; ++length) {
        std::string needle(length, '\0');
        for (char& c : needle) c = static_cast<char>('a' + random() % 3);
        std::string nearMiss = needle;
        if (length > 2) nearMiss[length / 2] = 'z';
        for (size_t size = length; size <= 70; size += 3) {
            for (size_t at = 0; at + length <= size; at += 5) {
                // Bytes from a small alphabet, so pieces of the needle occur by chance too.
                std::string haystack(size, '\0');
                for (char& c : haystack) c = static_cast<char>('a' + random() % 4);
                if (at >= length) haystack.replace(at - length, length, nearMiss);
                haystack.replace(at, length, needle);
                const size_t from = random() % (at + 1);
                const auto plain = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                                               needle.begin(), needle.end());
                const std::optional<size_t> expected = static_cast<size_t>(plain - haystack.begin());
                SCOPED_TRACE(haystack + " / " + needle + " from " + std::to_string(from));
                ASSERT_EQ(findBytes(haystack, needle, from), expected);
                ASSERT_EQ(systemFindBytes(std::string_view(haystack).substr(from), needle).value() + from, *expected);
            }
        }
    }
}

}  // namespace
}  // namespace dv
