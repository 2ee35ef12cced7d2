/*
 * Pins down the reader's rules for tokens, signed integers, whole lines and counted skips, with
 * expected results written out by hand. Each test makes its calls in sequence on one reader,
 * because every read starts where the last one stopped. A closing token() or atEnd() then shows
 * how far the reads got.
 */
#include "catalogues/catalogue_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace dv {
namespace {

TEST(CatalogueReader, TokensSkipEveryWhitespaceKindAndKeepAllOtherBytes)
{
    // The final \x80 follows two complete UTF-8 characters and is malformed on its own, yet it
    // stays in the token: only whitespace bytes end one.
    const std::string bytes = " \t\r\n\v\fitm_long_sword \xE9\x95\xBF\xE5\x89\x91\x80\r\n\n  last";
    CatalogueReader reader(bytes);
    EXPECT_EQ(reader.token(), "itm_long_sword");
    EXPECT_EQ(reader.token(), "\xE9\x95\xBF\xE5\x89\x91\x80");
    EXPECT_EQ(reader.token(), "last");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.token(), "");
}

struct IntegerCase {
    const char* bytes;
    ReadInteger expected;
    const char* nextToken;  // what follows the integer
};

TEST(CatalogueReader, IntegerReadsSignedDecimalAndStopsAtTheFirstOtherByte)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Out-of-range numbers clamp to the nearest limit but still consume all their digits:
    // "2147483648 z" gives kMax with overflow set, then "z". A sign without a digit directly after
    // it is not consumed, so "- 5" finds nothing and leaves "-".
    const IntegerCase cases[] = {
        {"42 rest", {42, true, false}, "rest"},
        {"\r\n\n  \t17\r\nnext", {17, true, false}, "next"},
        {"+7x", {7, true, false}, "x"},
        {"-12-3", {-12, true, false}, "-3"},
        {"-0", {0, true, false}, ""},
        {"2147483647", {kMax, true, false}, ""},
        {"-2147483648", {kMin, true, false}, ""},
        {"2147483648 z", {kMax, true, true}, "z"},
        {"-2147483649", {kMin, true, true}, ""},
        {"123456789012345678901234567890 z", {kMax, true, true}, "z"},
        {"abc", {0, false, false}, "abc"},
        {"- 5", {0, false, false}, "-"},
        {"+", {0, false, false}, "+"},
        {"", {0, false, false}, ""},
        {" \n ", {0, false, false}, ""},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        CatalogueReader reader(c.bytes);
        ReadInteger got = reader.integer();
        EXPECT_EQ(got.value, c.expected.value);
        EXPECT_EQ(got.found, c.expected.found);
        EXPECT_EQ(got.overflow, c.expected.overflow);
        EXPECT_EQ(reader.token(), c.nextToken);
    }
}

TEST(CatalogueReader, LineTakesTheRestUpToAndIncludingTheLf)
{
    CatalogueReader reader("12 tail\r\nsecond\n\nlast");
    EXPECT_EQ(reader.integer().value, 12);
    // The integer stops right after "12", so the line keeps the space before "tail" as well as its
    // CR LF.
    EXPECT_EQ(reader.line(), " tail\r\n");
    EXPECT_EQ(reader.line(), "second\n");
    EXPECT_EQ(reader.line(), "\n");
    EXPECT_EQ(reader.line(), "last");
    EXPECT_TRUE(reader.atEnd());
    // An empty result means the end of the bytes, since a blank line comes back as "\n".
    EXPECT_EQ(reader.line(), "");
}

TEST(CatalogueReader, LineOfAnyLengthIsReadWhole)
{
    const std::string longLine(100000, 'x');
    const std::string bytes = "first\n" + longLine + "\nafter\n";
    CatalogueReader reader(bytes);
    reader.line();
    // The extra one is the LF, which line() returns with the text.
    EXPECT_EQ(reader.line().size(), longLine.size() + 1);
    EXPECT_EQ(reader.token(), "after");
}

TEST(CatalogueReader, SkipLinesStopsAtTheEndWhateverTheCount)
{
    CatalogueReader reader("a\nb\nc\nd");
    reader.skipLines(2);
    EXPECT_EQ(reader.token(), "c");
    reader.skipLines(std::numeric_limits<int64_t>::max());  // returns at the end, not after 2^63 steps
    EXPECT_TRUE(reader.atEnd());
}

}  // namespace
}  // namespace dv
