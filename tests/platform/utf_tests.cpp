// UTF-8 read and checked sequence by sequence, and converted to and from UTF-16.
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace dv {
namespace {

using namespace std::string_literals;

// `firstLength` concerns only the sequence at the start, while the two flags concern the whole
// text. A fault after a good start therefore gives 3 and false, and an empty text gives 0 and
// true.
struct SequenceCase {
    const char* name;
    std::string bytes;
    size_t firstLength;  // what readUtf8 reads at the start; 0: no sequence starts there
    bool valid;          // isValidUtf8, sequences of up to four bytes
    bool validUpTo3;     // isValidUtf8 with sequences of up to three bytes
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// The limits stand beside the first form past them: F4 8F BF BF is U+10FFFF and is read, F4 90 80
// 80 would be U+110000 and is not. The `s` suffix keeps a zero byte, at which a plain literal
// would end the string. Literals are split before a letter such as `b` because a hex escape takes
// in every hex digit that follows.
const SequenceCase kSequenceCases[] = {
    {"empty", "", 0, true, true},
    {"ASCII with a zero byte", "a\0b"s, 1, true, true},
    {"two-byte smallest", "\xC2\x80", 2, true, true},
    {"two-byte largest", "\xDF\xBF", 2, true, true},
    {"three-byte smallest", "\xE0\xA0\x80", 3, true, true},
    {"three-byte largest", "\xEF\xBF\xBF", 3, true, true},
    {"four-byte smallest", "\xF0\x90\x80\x80", 4, true, false},
    {"four-byte largest", "\xF4\x8F\xBF\xBF", 4, true, false},
    {"mixed lengths", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80" "b", 1, true, false},
    {"overlong two-byte C0", "\xC0\xAF", 0, false, false},
    {"overlong two-byte C1", "\xC1\xBF", 0, false, false},
    {"overlong three-byte", "\xE0\x9F\xBF", 0, false, false},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, false, false},
    {"first surrogate", "\xED\xA0\x80", 3, false, false},
    {"last surrogate", "\xED\xBF\xBF", 3, false, false},
    {"just below the surrogates", "\xED\x9F\xBF", 3, true, true},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, false, false},
    {"lead F5", "\xF5\x80\x80\x80", 0, false, false},
    {"lead FF", "\xFF", 0, false, false},
    {"stray continuation byte", "\x80" "a", 0, false, false},
    {"two-byte cut off", "\xC3", 0, false, false},
    {"three-byte cut off after two", "\xE4\xB8", 0, false, false},
    {"four-byte cut off after three", "\xF0\x9F\x98", 0, false, false},
    {"bad continuation byte", "\xC3\x41", 0, false, false},
    {"bad last continuation byte", "\xF0\x9F\x98\x41", 0, false, false},
    {"fault late in the text", "\xE4\xB8\xAD\xE4\xB8\xAD\x80", 3, false, false},
};

class Utf8Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8Sequences, AreReadAndCheckedByTheirForm)
{
    const SequenceCase& c = GetParam();
    EXPECT_EQ(utf::readUtf8(c.bytes).length, c.firstLength);
    EXPECT_EQ(utf::isValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(utf::isValidUtf8(c.bytes, 3), c.validUpTo3);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and wants each name
// unique in its suite. `beyond U+10FFFF` becomes `beyond_U_10FFFF`; two cases that differ only in
// punctuation would collide.
std::string caseName(const char* name)
{
    std::string id;
    // The cast is needed because isalnum is undefined for the negative values a plain char can
    // hold.
    for (const char* p = name; *p; ++p) id += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return id;
}

INSTANTIATE_TEST_SUITE_P(Forms, Utf8Sequences, ::testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Utf8Sequences, CodePointsAreRead)
{
    // The trailing `z` shows that reading stops after one sequence. C3 carries 3 and A9 carries
    // 0x29, so the result is 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(utf::readUtf8("\xC3\xA9z").codePoint, U'\u00E9');
    EXPECT_EQ(utf::readUtf8("\xE4\xB8\xAD").codePoint, U'\u4E2D');
    EXPECT_EQ(utf::readUtf8("\xF0\x9F\x98\x80").codePoint, U'\U0001F600');
    EXPECT_EQ(utf::readUtf8("\xED\xA0\x80").codePoint, char32_t {0xD800});
}

// An empty `units` string is the decoding of an empty text; no value is a failure. A failure hands
// back nothing of the good part, so the `ab` before a cut-off lead byte is lost too.
struct ToUtf16Case {
    const char* name;
    std::string utf8;
    size_t longest;
    std::optional<std::u16string> units;  // none: the whole decoding fails
};

void PrintTo(const ToUtf16Case& c, std::ostream* os) { *os << c.name; }

const ToUtf16Case kToUtf16Cases[] = {
    {"empty", "", 3, u""},
    {"ASCII with a zero byte", "a\0b"s, 3, u"a\0b"s},
    {"two-byte", "caf\xC3\xA9", 3, u"caf\u00E9"},
    {"three-byte", "\xE4\xB8\xAD\xE6\x96\x87", 3, u"\u4E2D\u6587"},
    {"three-byte largest", "\xEF\xBF\xBF", 3, u"\uFFFF"},
    {"four-byte as a surrogate pair", "a\xF0\x9F\x98\x80", 4, u"a\U0001F600"},
    {"four-byte where three is the longest", "a\xF0\x9F\x98\x80", 3, std::nullopt},
    {"surrogate code point as a lone unit", "\xED\xA0\x80" "a", 3, u"\xD800" "a"},
    {"cut off", "ab\xC3", 3, std::nullopt},
    {"bad continuation byte", "\xE4\xB8\x41", 3, std::nullopt},
    {"stray continuation byte", "a\x80" "b", 4, std::nullopt},
    {"overlong", "\xC0\xAF", 4, std::nullopt},
    {"fault late in the text", "\xE4\xB8\xAD\xE4\xB8\xAD\x80", 3, std::nullopt},
};

class Utf8ToUtf16 : public ::testing::TestWithParam<ToUtf16Case> {};

TEST_P(Utf8ToUtf16, DecodesWellFormedTextOrFailsWhole)
{
    const ToUtf16Case& c = GetParam();
    // The same five bytes, `a` and U+1F600, give the units 0061 D83D DE00 when `longest` is 4 and
    // no value when it is 3.
    EXPECT_EQ(utf::utf8ToUtf16(c.utf8, c.longest), c.units);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToUtf16, ::testing::ValuesIn(kToUtf16Cases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Utf16ToUtf8, PairsBecomeOneCharacterAndLoneSurrogatesAQuestionMark)
{
    EXPECT_EQ(utf::utf16ToUtf8(u"a\u00E9\u4E2D\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(utf::utf16ToUtf8(u"a\xD800" "b"), "a?b");
    EXPECT_EQ(utf::utf16ToUtf8(u"\xDC00\xD83D"), "??");  // a low before a high is no pair
    EXPECT_EQ(utf::utf16ToUtf8(u"a\0b"s), "a\0b"s);
}

TEST(ReplaceInvalidUtf8, EachByteThatStartsNoSequenceBecomesOneReplacementCharacter)
{
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(utf::replaceInvalidUtf8("ok \xE4\xB8\xAD\xF0\x9F\x98\x80"), "ok \xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(utf::replaceInvalidUtf8("a\xFF" "b"), "a" + fffd + "b");
    EXPECT_EQ(utf::replaceInvalidUtf8("\xE4\xB8" "a"), fffd + fffd + "a");  // cut off: each byte
    // readUtf8 reports a length of 3 for these bytes, yet each is replaced on its own: the rule
    // here is that of isValidUtf8.
    EXPECT_EQ(utf::replaceInvalidUtf8("\xED\xA0\x80"), fffd + fffd + fffd);  // a surrogate
    EXPECT_EQ(utf::replaceInvalidUtf8("\xC0\xAF"), fffd + fffd);           // overlong
}

}  // namespace
}  // namespace dv
