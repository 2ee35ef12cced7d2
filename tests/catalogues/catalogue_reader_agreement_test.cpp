// The catalogue reader checked against the same rules written a byte at a time, over texts
// that put tokens, numbers and line ends everywhere, long runs of line ends and whitespace,
// and every kind of read right up to the end of the bytes.
#include "catalogues/catalogue_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace dv {
namespace {

bool isPlainWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isPlainDigit(char c) { return c >= '0' && c <= '9'; }

// The reading rules, a byte at a time.
class PlainReader {
public:
    explicit PlainReader(std::string_view bytes) : bytes_(bytes) {}

    std::string_view token()
    {
        skipWhitespace();
        const size_t start = at_;
        while (at_ < bytes_.size() && !isPlainWhitespace(bytes_[at_])) ++at_;
        return bytes_.substr(start, at_ - start);
    }

    ReadInteger integer()
    {
        skipWhitespace();
        size_t at = at_;
        const bool negative = at < bytes_.size() && bytes_[at] == '-';
        if (at < bytes_.size() && (bytes_[at] == '+' || bytes_[at] == '-')) ++at;
        std::string digits;
        while (at < bytes_.size() && isPlainDigit(bytes_[at])) digits += bytes_[at++];
        if (digits.empty()) return {};
        at_ = at;
        digits.erase(0, digits.find_first_not_of('0'));
        const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
        const bool overflow = digits.size() > 10 || (!digits.empty() && std::stoll(digits) > limit);
        const int64_t magnitude = overflow ? limit : (digits.empty() ? 0 : std::stoll(digits));
        return {static_cast<int32_t>(negative ? -magnitude : magnitude), true, overflow};
    }

    std::string_view line()
    {
        const size_t start = at_;
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
        if (at_ < bytes_.size()) ++at_;
        return bytes_.substr(start, at_ - start);
    }

    void skipLines(int64_t count)
    {
        for (int64_t i = 0; i < count && !atEnd(); ++i) line();
    }

    bool atEnd() const { return at_ >= bytes_.size(); }

private:
    void skipWhitespace()
    {
        while (at_ < bytes_.size() && isPlainWhitespace(bytes_[at_])) ++at_;
    }

    std::string_view bytes_;
    size_t at_ = 0;
};

// The text in a heap block of exactly its size, so the address sanitizer reports any read
// past its end.
class ExactBytes {
public:
    explicit ExactBytes(const std::string& text)
        : data_(std::make_unique<char[]>(text.size())), size_(text.size())
    {
        if (size_ > 0) std::memcpy(data_.get(), text.data(), size_);
    }
    std::string_view view() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[]> data_;
    size_t size_;
};

// Texts of tokens, numbers and whitespace of every kind, with the odd long token, long
// line, run of empty lines and run of whitespace.
std::string makeText(std::mt19937& random, size_t approximateSize)
{
    static constexpr std::string_view kWhitespace = " \t\n\v\f\r";
    static constexpr std::string_view kTokenBytes = "az09+-_.|\x80\xE9\xFF";
    auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
    std::string text;
    while (text.size() < approximateSize) {
        switch (random() % 12) {
        case 0: text += std::to_string(static_cast<int64_t>(random()) - (int64_t{1} << 31)); break;
        case 1: text += std::string(1 + random() % 200, pick(kTokenBytes)); break;
        case 2: text += std::string(1 + random() % 300, '\n'); break;
        case 3: text += std::string(1 + random() % 40, pick(kWhitespace)); break;
        case 4: text += "\r\n"; break;
        case 5: text += std::to_string(random() % 4) + "\n"; break;
        default:
            for (size_t n = 1 + random() % 20; n > 0; --n) text += pick(kTokenBytes);
            text += pick(kWhitespace);
            break;
        }
    }
    return text;
}

void expectSameReads(std::string_view bytes, std::mt19937& random, size_t reads)
{
    CatalogueReader reader(bytes);
    PlainReader plain(bytes);
    for (size_t i = 0; i < reads && !plain.atEnd(); ++i) {
        SCOPED_TRACE("read " + std::to_string(i));
        switch (random() % 5) {
        case 0: ASSERT_EQ(reader.token(), plain.token()); break;
        case 1: {
            const ReadInteger got = reader.integer();
            const ReadInteger expected = plain.integer();
            ASSERT_EQ(got.found, expected.found);
            ASSERT_EQ(got.value, expected.value);
            ASSERT_EQ(got.overflow, expected.overflow);
            break;
        }
        case 2: ASSERT_EQ(reader.line(), plain.line()); break;
        case 3: {
            const int64_t count = random() % 16 == 0 ? int64_t{1} << (random() % 62) : static_cast<int64_t>(random() % 9);
            reader.skipLines(count);
            plain.skipLines(count);
            break;
        }
        default:
            // Where the reads stand: the next line is compared whole.
            ASSERT_EQ(reader.line(), plain.line());
            break;
        }
        ASSERT_EQ(reader.atEnd(), plain.atEnd());
    }
    EXPECT_EQ(reader.token(), plain.token());
}

TEST(CatalogueReaderAgreement, ReadsAsThePlainRulesOverMixedTexts)
{
    std::mt19937 random(20240517);
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 300u, 4095u, 4096u, 4097u, 9000u, 20000u}) {
        for (int round = 0; round < 12; ++round) {
            const std::string text = makeText(random, size).substr(0, size);
            SCOPED_TRACE("size " + std::to_string(size) + ", round " + std::to_string(round));
            const ExactBytes bytes(text);
            expectSameReads(bytes.view(), random, 400);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(CatalogueReaderAgreement, SkipsLinesThroughARunOfOnlyLineEnds)
{
    // A long run of line ends, skipped in counts that end inside it, at its end and past it.
    const std::string text = std::string(10000, '\n') + "last";
    const ExactBytes bytes(text);
    for (int64_t first : {1, 4095, 4096, 4097, 8191, 9999, 10000, 10001}) {
        SCOPED_TRACE(first);
        CatalogueReader reader(bytes.view());
        PlainReader plain(bytes.view());
        reader.skipLines(first);
        plain.skipLines(first);
        EXPECT_EQ(reader.atEnd(), plain.atEnd());
        EXPECT_EQ(reader.line(), plain.line());
        EXPECT_EQ(reader.token(), plain.token());
    }
}

TEST(CatalogueReaderAgreement, TokensOfEveryShortLengthEndingAtTheEndOfTheBytes)
{
    // A token of each length from 1 to 40 after each amount of leading whitespace, ending
    // at the end of the bytes or before one more byte.
    for (size_t lead = 0; lead <= 18; ++lead) {
        for (size_t length = 1; length <= 40; ++length) {
            for (std::string_view after : {"", " ", "\n"}) {
                const std::string text = std::string(lead, '\t') + std::string(length, 'x') + std::string(after);
                const ExactBytes bytes(text);
                CatalogueReader reader(bytes.view());
                EXPECT_EQ(reader.token(), std::string(length, 'x')) << "lead " << lead << ", length " << length;
                EXPECT_EQ(reader.token(), "");
                EXPECT_TRUE(reader.atEnd());
            }
        }
    }
}

}  // namespace
}  // namespace dv
