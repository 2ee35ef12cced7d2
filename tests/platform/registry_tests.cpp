/*
 * Parses Wine registry text written out in the tests and checks what can then be looked up by key
 * path and value name. One helper wraps value lines in a complete hive with a single key, another
 * builds the UTF-16LE bytes a string value should hold. The tests go from well-formed data through
 * spelling and grouping of keys to damaged text, where the parser has to drop what it cannot read
 * and keep its place for the lines that follow.
 */
#include "platform/wine_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace dv::test {
namespace {

constexpr std::u16string_view kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The registry's bytes of a string value: UTF-16LE with its terminating NUL.
std::string stringBytes(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        // The low byte comes first: u"A" becomes 41 00, and the end adds 00 00. A character
        // outside the basic plane is two units and passes through as two pairs of bytes.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes + std::string(2, '\0');
}

std::string hiveWith(std::string_view valueLines)
{
    // Backslashes are doubled in the hive text, while lookups use single ones, as in
    // kShellFolders. The caller ends its own lines; the line end added after them makes the blank
    // line that closes the key.
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
           "\n"
           "#arch=win64\n"
           "\n"
           "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1690000000\n"
           "#time=1d9a0b0c0d0e0f0\n" +
           std::string(valueLines) + "\n";
}

TEST(WineRegistry, ReadsEveryDataForm)
{
    const WineRegistry registry = WineRegistry::parse(hiveWith(
        "\"Plain\"=\"C:\\\\users\\\\me\\\\Documents\"\n"
        "\"Str\"=str:\"text\"\n"
        "\"Expand\"=str(2):\"%USERPROFILE%\\\\Documents\"\n"
        "\"Multi\"=str(7):\"one\\0two\\0\"\n"
        "\"Empty\"=\"\"\n"
        "\"Number\"=dword:0000002a\n"
        "\"Short\"=dword:1F\n"
        "\"Binary\"=hex:01,ff,7f\n"
        "\"NoBytes\"=hex:\n"
        "\"Utf16\"=hex(2):43,00,3a,00,5c,00,00,00\n"
        "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
        "\"Continued\"=hex(1):41,00,42,00,\\\n"
        "  43,00,\\\n"
        "  00,00\n"
        "\"Escapes\"=\"q\\\"b\\\\n\\n\\r\\t\\x4e2d\\x56FD\\x41!\\0end\"\n"
        "\"Utf8\"=\"\xD0\x94\xE4\xB8\xAD\xF0\x9F\x98\x80\"\n"
        "\"Latin1\"=\"\xE9t\xE9\"\n"
        "@=\"default\"\n"));

    struct Case {
        std::u16string_view name;
        std::uint32_t type;
        std::string bytes;
    };
    // Numbers are stored low byte first, so dword 1F gives 1f 00 00 00. The type in brackets is
    // hexadecimal: hex(b) is type 11. Literals with a NUL inside state their length: "one", NUL,
    // "two", NUL are 8 units, and stringBytes adds the NUL that ends the whole list. In Latin1 the
    // byte E9 does not begin valid UTF-8 there, so its bytes are read as one character each.
    const Case cases[] = {
        {u"Plain", regtype::kString, stringBytes(u"C:\\users\\me\\Documents")},
        {u"Str", regtype::kString, stringBytes(u"text")},
        {u"Expand", regtype::kExpandString, stringBytes(u"%USERPROFILE%\\Documents")},
        {u"Multi", regtype::kMultiString, stringBytes(std::u16string_view(u"one\0two\0", 8))},
        {u"Empty", regtype::kString, std::string(2, '\0')},
        {u"Number", regtype::kDword, std::string("\x2a\0\0\0", 4)},
        {u"Short", regtype::kDword, std::string("\x1f\0\0\0", 4)},
        {u"Binary", regtype::kBinary, "\x01\xff\x7f"},
        {u"NoBytes", regtype::kBinary, ""},
        {u"Utf16", regtype::kExpandString, std::string("C\0:\0\\\0\0\0", 8)},
        {u"Qword", 11, std::string("\x01\0\0\0\0\0\0\0", 8)},
        {u"Continued", regtype::kString, std::string("A\0B\0C\0\0\0", 8)},
        {u"Escapes", regtype::kString, stringBytes(std::u16string_view(u"q\"b\\n\n\r\t\u4e2d\u56fdA!\0end", 16))},
        {u"Utf8", regtype::kString, stringBytes(u"\u0414\u4e2d\U0001F600")},
        {u"Latin1", regtype::kString, stringBytes(u"\u00e9t\u00e9")},
        {u"", regtype::kString, stringBytes(u"default")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        auto value = registry.value(kShellFolders, c.name);
        // This has to stop the test, because the lines below use the value without checking it
        // again.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->bytes, c.bytes);
    }
    // The 8 bytes read as 4 units, and the terminating NUL is one of them: utf16() does not strip
    // it.
    EXPECT_EQ(registry.value(kShellFolders, u"Utf16")->utf16(), std::u16string_view(u"C:\\\0", 4));
}

TEST(WineRegistry, MatchesKeysAndNamesWithoutRegardToCase)
{
    const WineRegistry registry = WineRegistry::parse(hiveWith("\"Personal\"=\"C:\\\\x\"\n"));
    const std::u16string_view spellings[] = {
        kShellFolders,
        u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
        u"SOFTWARE\\microsoft\\WINDOWS\\currentversion\\explorer\\shell folders\\",
        u"Software\\\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    };
    for (std::u16string_view path : spellings) {
        EXPECT_TRUE(registry.hasKey(path));
        ASSERT_TRUE(registry.value(path, u"PERSONAL").has_value());
        EXPECT_EQ(registry.value(path, u"personal")->bytes, stringBytes(u"C:\\x"));
    }
    // Only the full path has a line of its own in the hive. Its parent does not become a key by
    // that, and a path one letter short must not match as a prefix.
    EXPECT_FALSE(registry.hasKey(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"));
    EXPECT_FALSE(registry.hasKey(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folder"));
    EXPECT_FALSE(registry.value(kShellFolders, u"Persona").has_value());
    EXPECT_FALSE(registry.value(u"Software", u"Personal").has_value());
}

TEST(WineRegistry, KeyHoldsValuesUpToTheNextBlankLineOrKey)
{
    const WineRegistry registry = WineRegistry::parse(
        "WINE REGISTRY Version 2\r\n"
        "[First] 1\r\n"
        "\"a\"=\"1\"\r\n"
        "[Second]\r\n"
        "\"b\"=\"2\"\r\n"
        "\r\n"
        "\"orphan\"=\"3\"\r\n"
        "[Empty\\\\Key] 1690000000\r\n"
        "\r\n"
        "[first]\r\n"
        "\"a\"=\"changed\"\r\n"
        "\"c\"=\"4\"");  // no line end at the end of the text
    // "[first]" takes up the key "First" again: the later "a" replaces the earlier one and "c" is
    // added. "[Second]" ends "First" without a blank line, while the blank line after "b" closes
    // "Second", so "orphan" belongs to no key.
    EXPECT_EQ(registry.value(u"First", u"a")->bytes, stringBytes(u"changed"));
    EXPECT_EQ(registry.value(u"First", u"c")->bytes, stringBytes(u"4"));
    EXPECT_FALSE(registry.value(u"First", u"b").has_value());
    EXPECT_EQ(registry.value(u"Second", u"b")->bytes, stringBytes(u"2"));
    EXPECT_FALSE(registry.value(u"Second", u"orphan").has_value());
    EXPECT_TRUE(registry.hasKey(u"Empty\\Key"));
}

TEST(WineRegistry, SkipsMalformedLinesAndKeepsTheRest)
{
    // Each bad line stands between two good values; the good ones must survive it and the
    // bad one must not appear under any reading.
    const std::string_view badLines[] = {
        "\"bad\"",
        "\"bad\"=",
        "\"bad\"=\"unterminated",
        "\"bad\"=\"ends in a backslash\\",
        "\"bad\"=\"text\" trailing",
        "\"bad\"=dword:",
        "\"bad\"=dword:xyz",
        "\"bad\"=dword:123456789",
        "\"bad\"=dword:12 34",
        "\"bad\"=hex:1,zz",
        "\"bad\"=hex:01,,02",
        "\"bad\"=hex:001",
        "\"bad\"=hex(:00",
        "\"bad\"=hex(2)00",
        "\"bad\"=str(5):\"a\"",
        "\"bad\"=str(2)\"a\"",
        "\"bad\"=unknown:1",
        "\"bad\"\"=\"x\"",
        "\"unterminated name=\"x\"",
        "@\"bad\"",
        "=\"bad\"",
        "garbage line",
        "\x01\x02\xff\xfe",
        "\"bad\"=\"\\x\\",
    };
    for (std::string_view bad : badLines) {
        SCOPED_TRACE(std::string(bad));
        // A fresh hive for each bad line keeps one failure from hiding another. Several lines end
        // in a backslash or an open quote; neither may draw the next line in, or "after" would be
        // lost.
        const WineRegistry registry =
            WineRegistry::parse(hiveWith("\"before\"=\"1\"\n" + std::string(bad) + "\n\"after\"=dword:00000002\n"));
        EXPECT_EQ(registry.value(kShellFolders, u"before")->bytes, stringBytes(u"1"));
        ASSERT_TRUE(registry.value(kShellFolders, u"after").has_value());
        EXPECT_EQ(registry.value(kShellFolders, u"after")->type, regtype::kDword);
        EXPECT_FALSE(registry.value(kShellFolders, u"bad").has_value());
    }
}

TEST(WineRegistry, BadKeyLineOrphansItsValues)
{
    // If the key line without its "]" were merely skipped, "b" would fall to "Good", which is
    // still open at that point. The next sound key line has to be read normally again.
    const WineRegistry registry = WineRegistry::parse(
        "WINE REGISTRY Version 2\n"
        "[Good]\n"
        "\"a\"=\"1\"\n"
        "[Unterminated\\\\Key\n"
        "\"b\"=\"2\"\n"
        "\n"
        "[Good\\\\Again]\n"
        "\"c\"=\"3\"\n");
    EXPECT_TRUE(registry.value(u"Good", u"a").has_value());
    EXPECT_FALSE(registry.value(u"Good", u"b").has_value());
    EXPECT_FALSE(registry.hasKey(u"Unterminated\\Key"));
    EXPECT_EQ(registry.value(u"Good\\Again", u"c")->bytes, stringBytes(u"3"));
}

TEST(WineRegistry, TextWithoutTheHeaderHoldsNoKeys)
{
    const std::string_view texts[] = {
        "",
        "[Software]\n\"a\"=\"1\"\n",
        "WINE REGISTRY Version 1\n[Software]\n\"a\"=\"1\"\n",
        "REGEDIT4\n[Software]\n\"a\"=\"1\"\n",
    };
    for (std::string_view text : texts) EXPECT_FALSE(WineRegistry::parse(text).hasKey(u"Software")) << text;
    // A UTF-8 byte order mark before the header is passed over.
    EXPECT_TRUE(WineRegistry::parse("\xEF\xBB\xBFWINE REGISTRY Version 2\n[Software]\n").hasKey(u"Software"));
}

TEST(WineRegistry, SurvivesTruncatedAndScrambledInput)
{
    // Under the sanitizers a read past a line or the text fails the run.
    const std::string hive = hiveWith(
        "\"Plain\"=\"C:\\\\users\\\\me\\\\Documents\\\\\"\n"
        "\"Escapes\"=\"\\x4e2d\\0\\\"\\\\\\x\"\n"
        "\"Continued\"=hex(2):41,00,\\\n"
        "  00,00\n"
        "\"Number\"=dword:0000002a\n"
        "@=str(7):\"a\\0b\\0\"\n"
        "[Second\\\\Key] 1\n"
        "\"\xE4\xB8\xAD\"=\"\xF0\x9F\x98\"\n");
    // The cut moves through all lengths from nothing to the whole text, so it also falls inside
    // escapes, byte lists and multi-byte characters. The result does not matter here.
    for (size_t cut = 0; cut <= hive.size(); ++cut) (void)WineRegistry::parse(std::string_view(hive).substr(0, cut));

    // The fixed seed makes a failing round come back on the next run. The alphabet favours
    // characters that mean something in the format, with some bytes that are not ASCII.
    std::mt19937 random(20261212);
    const std::string alphabet = "\"\\[]@=:,()x0129aAfF; \t\r\n\xC3\xE4\xF0\x80\xFF";
    for (int round = 0; round < 2000; ++round) {
        // Each round starts from the intact text and makes 1 to 8 changes, so damage does not pile
        // up.
        std::string scrambled = hive;
        int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i)
            scrambled[random() % scrambled.size()] = alphabet[random() % alphabet.size()];
        (void)WineRegistry::parse(scrambled).value(kShellFolders, u"Plain");
    }
    // The untouched text still reads as written.
    EXPECT_EQ(WineRegistry::parse(hive).value(kShellFolders, u"Plain")->bytes, stringBytes(u"C:\\users\\me\\Documents\\"));
    // The name E4 B8 AD is valid UTF-8 and reads as one character. The value F0 9F 98 lacks its
    // fourth byte, so it is read as three characters, one for each byte: the choice is made for
    // each string, not for the whole file.
    EXPECT_EQ(WineRegistry::parse(hive).value(u"Second\\Key", u"\u4e2d")->bytes, stringBytes(u"\u00f0\u009f\u0098"));
}

}  // namespace
}  // namespace dv::test
