// The narrow character set layer: conversion into and out of the narrow set.
#include "platform/codepage.h"

#include "support/narrow_set_scope.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>
#include <ostream>
#include <string>

namespace dv {
namespace {

using namespace std::string_literals;
using test::NarrowSetScope;

// One conversion: text goes in as UTF-16, and narrow is the exact byte string expected while
// narrowSet is the set in use.
struct NarrowCase {
    const char* narrowSet;
    std::u16string text;
    std::string narrow;
};

TEST(CodepageTest, Utf16ToNarrowPutsTheDefaultCharacterForWhatTheSetLacks)
{
    // Some literals are split, as in "a\xD800" "b", because a hex escape takes every hex digit
    // after it and would swallow the b. The row with a zero character needs the s suffix on both
    // sides: built from a plain pointer, the strings would end at the zero and the row would test
    // only "a".
    const NarrowCase cases[] = {
        {"CP1252", u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
        {"CP1252", u"a\u4E2Db", "a?b"},
        {"CP1252", u"a\U0001F600b", "a?b"},  // one character, one default character
        {"CP1252", u"a\xD800" "b", "a?b"},   // lone high surrogate
        {"CP1252", u"a\xDC00", "a?"},        // lone low surrogate at the end
        {"CP1252", u"a\0b"s, "a\0b"s},
        {"CP936", u"\u9519\u8BEF\uFF01", "\xB4\xED\xCE\xF3\xA3\xA1"},
        {"CP936", u"\u4E2D\u0E01x", "\xD6\xD0?x"},
        {"CP936", u"\U0001F600", "?"},
        {"UTF-8", u"\u4E2D\U0001F600", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"UTF-8", u"a\xD800" "b\xDC00", "a?b?"},
    };
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(std::string(c.narrowSet));
        // Made inside the loop, so each row converts under its own set.
        NarrowSetScope narrow(c.narrowSet);
        EXPECT_EQ(codepage::utf16ToNarrow(c.text), c.narrow);
    }
}

TEST(CodepageTest, NarrowToUtf8ReadsTheNarrowSetAndMarksWhatIsNotValidInIt)
{
    NarrowSetScope narrow("CP936");
    EXPECT_EQ(codepage::narrowToUtf8("\xB4\xED\xCE\xF3|ok\xA3\xA1"), "\xE9\x94\x99\xE8\xAF\xAF|ok\xEF\xBC\x81");
    // 0xFF starts no character in CP936, so it alone becomes U+FFFD (EF BF BD) and the b after it
    // survives.
    EXPECT_EQ(codepage::narrowToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(codepage::narrowToUtf8("a\xB4"), "a\xEF\xBF\xBD");  // lead byte cut off by the end
}

TEST(CodepageTest, NarrowToUtf8UnderUtf8KeepsValidTextAndMarksBadBytes)
{
    NarrowSetScope narrow("UTF-8");
    EXPECT_EQ(codepage::narrowToUtf8("\xE4\xB8\xAD\xF0\x9F\x98\x80"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Each bad byte gets its own mark. B4 is a continuation byte with nothing before it, and ED
    // opens a three-byte sequence that the letter a breaks off, so two marks come out and the a is
    // kept.
    EXPECT_EQ(codepage::narrowToUtf8("\xB4\xED" "a"), "\xEF\xBF\xBD\xEF\xBF\xBD" "a");
}

TEST(CodepageTest, Utf8ToNarrowConvertsTheProgramsOwnTexts)
{
    {
        NarrowSetScope narrow("CP936");
        EXPECT_EQ(codepage::utf8ToNarrow("\xE9\x94\x99\xE8\xAF\xAF"), "\xB4\xED\xCE\xF3");
    }
    {
        NarrowSetScope narrow("CP1252");
        // The three UTF-8 bytes of the first character give a single "?", while C3 A9 becomes the
        // one byte E9.
        EXPECT_EQ(codepage::utf8ToNarrow("\xE9\x94\x99 caf\xC3\xA9"), "? caf\xE9");
    }
    {
        NarrowSetScope narrow("UTF-8");
        EXPECT_EQ(codepage::utf8ToNarrow("\xE9\x94\x99"), "\xE9\x94\x99");
    }
}

#ifndef _WIN32
TEST(CodepageTest, LocaleToNarrowConvertsWhatTheUserTyped)
{
    // The tests run in the C locale, whose plain ASCII stands for UTF-8.
    {
        NarrowSetScope narrow("CP936");
        EXPECT_EQ(codepage::localeToNarrow("\xE9\x94\x99\xE8\xAF\xAF"), "\xB4\xED\xCE\xF3");
    }
    {
        NarrowSetScope narrow("CP1252");
        // A character the set lacks is one "?", however many bytes it takes in UTF-8.
        EXPECT_EQ(codepage::localeToNarrow("\xE9\x94\x99 caf\xC3\xA9"), "? caf\xE9");
    }
    {
        NarrowSetScope narrow("UTF-8");
        EXPECT_EQ(codepage::localeToNarrow("\xE9\x94\x99"), "\xE9\x94\x99");
    }
}
#else
// On Windows what the user typed is in the ANSI code page (the test runs use 1252 and 936).
TEST(CodepageTest, LocaleToNarrowConvertsWhatTheUserTypedInTheAnsiCodePage)
{
    // A row applies only when the process runs with the code page in ansi, because typed holds
    // bytes in that code page.
    struct Case {
        UINT ansi;
        const char* typed;
        const char* narrowSet;
        const char* expected;
    } cases[] = {
        {1252, "caf\xE9", "UTF-8", "caf\xC3\xA9"},
        {1252, "caf\xE9", "CP936", "caf\xA8\xA6"},
        {1252, "caf\xE9", "CP1252", "caf\xE9"},
        {936, "\xB4\xED\xCE\xF3", "UTF-8", "\xE9\x94\x99\xE8\xAF\xAF"},
        {936, "\xB4\xED\xCE\xF3", "CP1252", "??"},
        {936, "\xB4\xED\xCE\xF3", "CP936", "\xB4\xED\xCE\xF3"},
        {CP_UTF8, "\xE9\x94\x99 caf\xC3\xA9", "CP1252", "? caf\xE9"},
        {CP_UTF8, "\xE9\x94\x99", "UTF-8", "\xE9\x94\x99"},
    };
    // The test does not change the ANSI code page; it reads it and picks the rows that fit.
    const UINT ansi = ::GetACP();
    int checked = 0;
    for (const Case& c : cases) {
        if (c.ansi != ansi) continue;
        SCOPED_TRACE(std::string(c.narrowSet));
        NarrowSetScope narrow(c.narrowSet);
        EXPECT_EQ(codepage::localeToNarrow(c.typed), c.expected);
        ++checked;
    }
    // Without this count, a run under another code page would pass although nothing had been
    // compared.
    if (checked == 0) GTEST_SKIP() << "no cases for the ANSI code page " << ansi;
}
#endif

TEST(CodepageTest, AnUnknownSetIsRefusedAndTheCurrentOneKept)
{
    NarrowSetScope narrow("CP1252");
    // The refusal is checked before the switch to UTF-8 below, since only then can the name still
    // read CP1252. The later call also shows that "utf8" without the hyphen is accepted.
    EXPECT_FALSE(codepage::setNarrowCharset("NO-SUCH-CHARSET-42"));
    EXPECT_EQ(codepage::narrowCharset(), "CP1252");
    EXPECT_FALSE(codepage::narrowIsUtf8());
    EXPECT_TRUE(codepage::setNarrowCharset("utf8"));
    EXPECT_TRUE(codepage::narrowIsUtf8());
}

}  // namespace
}  // namespace dv
