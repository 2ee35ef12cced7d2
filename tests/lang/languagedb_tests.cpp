// The key|text table: how lines and entries come out of a file, and what Find answers.
#include "lang/languagedb.h"

#include "platform/file_io.h"
#include "support/error_box_recorder.h"
#include "support/narrow_set_scope.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dv {
namespace {

using namespace std::string_literals;
using test::ErrorBoxRecorder;
using test::NarrowSetScope;
using test::TempFolder;

using Entry = std::pair<std::string, std::optional<std::string>>;
// Stands for "no text at all", which the table keeps apart from an empty text: "k" gives this,
// "k|" gives "".
const std::optional<std::string> kNone;

// Copies every key and text into strings of its own, so the result can be compared or kept without
// depending on the table's storage.
std::vector<Entry> entriesOf(const Languagedb& table)
{
    std::vector<Entry> entries;
    for (const LanguageEntry& e : table.Entries())
        entries.emplace_back(std::string(e.Key), e.Text ? std::optional<std::string>(std::string(*e.Text)) : kNone);
    return entries;
}

// Gives none in two cases that Find does not tell apart: the key is unknown, or its first entry
// has no bar.
std::optional<std::string> found(const Languagedb& table, std::string_view key)
{
    auto text = table.Find(key);
    return text ? std::optional<std::string>(std::string(*text)) : kNone;
}

struct SplitCase {
    const char* name;
    std::string file;  // ASCII, so it reaches the table as it stands
    // In file order, with duplicates and empty lines kept. The text is none for a line without a
    // bar.
    std::vector<Entry> entries;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Rows holding a zero byte need the s suffix; without it the string would stop at the first zero
// and the case would test nothing. An empty line counts as an entry with an empty key and no text,
// whereas a line end at the very end of the file adds nothing.
const SplitCase kSplitCases[] = {
    {"empty file", "", {}},
    {"one line without line end", "a|1", {{"a", "1"}}},
    {"line end at the very end adds no line", "a|1\n", {{"a", "1"}}},
    {"CR LF", "a|1\r\nb|2\r\n", {{"a", "1"}, {"b", "2"}}},
    {"LF", "a|1\nb|2\n", {{"a", "1"}, {"b", "2"}}},
    {"CR", "a|1\rb|2\r", {{"a", "1"}, {"b", "2"}}},
    {"last line without line end", "a|1\r\nb|2", {{"a", "1"}, {"b", "2"}}},
    {"two line ends give an empty line", "a|1\n\nb|2", {{"a", "1"}, {"", kNone}, {"b", "2"}}},
    {"CR CR LF is two line ends", "a\r\r\nb", {{"a", kNone}, {"", kNone}, {"b", kNone}}},
    {"LF CR is two line ends", "a\n\rb", {{"a", kNone}, {"", kNone}, {"b", kNone}}},
    {"a lone line end is one empty line", "\r\n", {{"", kNone}}},
    {"bars in the text belong to it", "k|x|y||", {{"k", "x|y||"}}},
    {"leading bar gives an empty key", "|v", {{"", "v"}}},
    {"trailing bar gives an empty text", "k|", {{"k", ""}}},
    {"a bar alone", "|", {{"", ""}}},
    {"no trimming", " k \t| v \t\r\n", {{" k \t", " v \t"}}},
    {"a zero byte ends the text", "a|1\r\nb|2\0c|3\r\nd|4"s, {{"a", "1"}, {"b", "2"}}},
    {"a zero byte at the start", "\0a|1"s, {}},
    {"a zero byte after a line end", "a|1\n\0\nb"s, {{"a", "1"}}},
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

// Checks both levels on the same input: the table's entries after a real load, and the raw lines
// from splitLanguageLines.
TEST_P(SplitTable, EntriesComeOutInFileOrder)
{
    const SplitCase& c = GetParam();
    TempFolder folder;
    const std::string file = test::narrowPath(folder.file("lang.csv", c.file));
    Languagedb table;
    ASSERT_TRUE(table.Load(file));
    EXPECT_EQ(entriesOf(table), c.entries);
    // The count includes entries that Find can never return, such as later duplicates of a key.
    EXPECT_EQ(table.EntryCount(), static_cast<int32_t>(c.entries.size()));

    std::vector<std::string> lines;
    for (std::string_view line : splitLanguageLines(c.file)) lines.emplace_back(line);
    std::vector<std::string> joined;
    // Rebuilds each line from its entry, which works because only the first bar separates. The key
    // "k" with the text "x|y||" gives back "k|x|y||", and an entry without text is just its key.
    for (const auto& [key, text] : c.entries) joined.push_back(text ? key + "|" + *text : key);
    EXPECT_EQ(lines, joined);
}

// googletest allows only letters, digits and underscores in these names and requires them to be
// unique, so "CR LF" becomes "CR_LF". Two case names differing only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Files, SplitTable, ::testing::ValuesIn(kSplitCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(LanguagedbTest, SplitLanguageLinesGivesTheLinesWithoutLineEnds)
{
    // CR LF ends the first line, the lone CR after it ends an empty one, and LF ends "b|2|3". The
    // zero byte then closes the input after "c", so "d" is never seen.
    EXPECT_EQ(splitLanguageLines("a|1\r\n\rb|2|3\nc\0d"s), (std::vector<std::string_view>{"a|1", "", "b|2|3", "c"}));
}

TEST(LanguagedbTest, FindAnswersByExactKeyAndTheFirstEntryWins)
{
    TempFolder folder;
    // The first entry decides even when it has no text: "Label_Only" answers none although a later
    // line gives it one.
    const std::string file = test::narrowPath(folder.file("EditorUI.csv",
                                          "Button_Load|Load\r\n"
                                          "Label_Only\r\n"
                                          "Label_Only|later text\r\n"
                                          "Twice|first\r\n"
                                          "Twice|second\r\n"
                                          "Empty|\r\n"
                                          "|no key\r\n"
                                          "Path|a|b|c\r\n"));
    Languagedb table;
    ASSERT_TRUE(table.Load(file));

    EXPECT_EQ(found(table, "Button_Load"), "Load");
    EXPECT_EQ(found(table, "Label_Only"), kNone);  // the first entry has no bar
    EXPECT_EQ(found(table, "Twice"), "first");
    EXPECT_EQ(found(table, "Empty"), "");  // an empty text, not none
    EXPECT_EQ(found(table, ""), "no key");
    EXPECT_EQ(found(table, "Path"), "a|b|c");
    // The key must match byte for byte. Other case, a trailing space, a shorter prefix and the
    // whole line including its bar all find nothing.
    EXPECT_EQ(found(table, "button_load"), kNone);
    EXPECT_EQ(found(table, "Button_Load "), kNone);
    EXPECT_EQ(found(table, "Button_Loa"), kNone);
    EXPECT_EQ(found(table, "Button_Load|Load"), kNone);
    EXPECT_EQ(found(table, "Nowhere"), kNone);
}

TEST(LanguagedbTest, CrLfLfAndCrFilesGiveTheSameEntries)
{
    TempFolder folder;
    // The three files differ in more than their line ends: the LF one also closes its last line.
    // That must not add a sixth entry.
    Languagedb crlf, lf, cr;
    ASSERT_TRUE(crlf.Load(test::narrowPath(folder.file("crlf.csv", "a|1\r\nb|\r\nc\r\n\r\nd|4"))));
    ASSERT_TRUE(lf.Load(test::narrowPath(folder.file("lf.csv", "a|1\nb|\nc\n\nd|4\n"))));
    ASSERT_TRUE(cr.Load(test::narrowPath(folder.file("cr.csv", "a|1\rb|\rc\r\rd|4"))));
    EXPECT_EQ(entriesOf(crlf), entriesOf(lf));
    EXPECT_EQ(entriesOf(crlf), entriesOf(cr));
    // The five are a, b with an empty text, c without text, the empty line, and d.
    EXPECT_EQ(crlf.EntryCount(), 5);
}

TEST(LanguagedbTest, EncodedFilesAreSplitAfterDecoding)
{
    // Under this code page the character E4 B8 AD in UTF-8, or unit 4E2D in UTF-16, becomes the
    // bytes D6 D0. That is why three different encodings can share one expected result.
    NarrowSetScope narrow("CP936");
    TempFolder folder;
    Languagedb bom, le, be, raw;
    ASSERT_TRUE(bom.Load(test::narrowPath(folder.file("bom.csv", "\xEF\xBB\xBFk|\xE4\xB8\xAD\r\nx|y"))));
    ASSERT_TRUE(le.Load(test::narrowPath(folder.file("le.csv", "\xFF\xFEk\0|\0\x2D\x4E\n\0x\0|\0y\0"s))));
    // A zero unit in big-endian text reaches the table and ends it there.
    ASSERT_TRUE(be.Load(test::narrowPath(folder.file("be.csv", "\xFE\xFF\0k\0|\x4E\x2D\0\r\0x\0|\0y\0\0\0z\0|\0w"s))));
    // UTF-8 the decoder cannot take is handed on raw: the mark belongs to the first key.
    ASSERT_TRUE(raw.Load(test::narrowPath(folder.file("raw.csv", "\xEF\xBB\xBFk|\xF0\x9F\x98\x80\nx|y"))));

    // The big-endian file also holds "z|w" after its zero unit. That entry must not appear here.
    const std::vector<Entry> expected = {{"k", "\xD6\xD0"}, {"x", "y"}};
    EXPECT_EQ(entriesOf(bom), expected);
    EXPECT_EQ(entriesOf(le), expected);
    EXPECT_EQ(entriesOf(be), expected);
    // The four-byte sequence makes the decoding fail for the whole file, so even its mark stays in
    // place as part of the first key.
    EXPECT_EQ(entriesOf(raw), (std::vector<Entry>{{"\xEF\xBB\xBFk", "\xF0\x9F\x98\x80"}, {"x", "y"}}));
    EXPECT_EQ(found(raw, "k"), kNone);
}

TEST(LanguagedbTest, AFileHoldingOnlyAUtf16MarkHasNoEntries)
{
    TempFolder folder;
    Languagedb table;
    ASSERT_TRUE(table.Load(test::narrowPath(folder.file("mark.csv", "\xFF\xFE"))));
    // Decoding leaves an empty text here, and an empty text has no lines. It does not become one
    // empty line, so even the empty key finds nothing.
    EXPECT_EQ(table.EntryCount(), 0);
    EXPECT_EQ(found(table, ""), kNone);
}

TEST(LanguagedbTest, AMissingFileShowsTheBoxOnceAndLeavesTheTableAsItWas)
{
    // Fixes the bytes the message and caption are compared with, since the box's text is given in
    // the current narrow set.
    NarrowSetScope narrow("UTF-8");
    TempFolder folder;
    const std::string missing = (folder.path() / "troops.csv").string();
    // Takes the place of the real box, so nothing waits for a click, and counts how often one was
    // asked for.
    ErrorBoxRecorder boxes;

    Languagedb fresh;
    EXPECT_FALSE(fresh.Load(missing));
    EXPECT_EQ(fresh.EntryCount(), 0);
    EXPECT_EQ(found(fresh, ""), kNone);
    EXPECT_EQ(found(fresh, "trp_a"), kNone);
    // Must be fatal, because the next lines read element 0.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "load " + missing + " language file failed\n\nfile not foundor opened by other program\xEF\xBC\x81");
    EXPECT_EQ(boxes.boxes()[0].caption, "\xE9\x94\x99\xE8\xAF\xAF");

    Languagedb loaded;
    ASSERT_TRUE(loaded.Load(test::narrowPath(folder.file("items.csv", "itm_a|Sword"))));
    EXPECT_FALSE(loaded.Load(missing));
    // The recorder keeps counting over both tables: one box from each failed load and none from
    // the successful load between them.
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(found(loaded, "itm_a"), "Sword");
}

TEST(LanguagedbTest, AnUnreadableFileThrowsFileErrorAndLeavesTheTableAsItWas)
{
    TempFolder folder;
    // A folder bearing the file's name exists but cannot be read as a file. That goes down the
    // exception path rather than the message box path used for a missing file.
    std::filesystem::create_directories(folder.path() / "troops.csv");
    const std::string unreadable = (folder.path() / "troops.csv").string();
    ErrorBoxRecorder boxes;

    Languagedb table;
    ASSERT_TRUE(table.Load(test::narrowPath(folder.file("items.csv", "itm_a|Sword"))));
    try {
        (void)table.Load(unreadable);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(unreadable), std::string::npos) << error.what();
    }
    EXPECT_TRUE(boxes.boxes().empty());
    // The failed load must not clear or half replace the entries that were there before it.
    EXPECT_EQ(found(table, "itm_a"), "Sword");
}

TEST(LanguagedbTest, ALaterLoadReplacesTheEntries)
{
    TempFolder folder;
    Languagedb table;
    ASSERT_TRUE(table.Load(test::narrowPath(folder.file("one.csv", "a|1\nb|2"))));
    ASSERT_TRUE(table.Load(test::narrowPath(folder.file("two.csv", "b|3"))));
    // The second load starts from nothing rather than merging: "a" is gone, and "b" has only its
    // new text.
    EXPECT_EQ(entriesOf(table), (std::vector<Entry>{{"b", "3"}}));
    EXPECT_EQ(found(table, "a"), kNone);
}

TEST(LanguagedbTest, CopiesAndMovesKeepTheirOwnTexts)
{
    TempFolder folder;
    // Short enough to live inside a string object, where a careless move would leave the
    // entries pointing into the old table.
    const std::string file = test::narrowPath(folder.file("short.csv", "k|v\nx"));
    // Held in an optional so that the original can be destroyed in the middle of the test, before
    // the copies are read.
    std::optional<Languagedb> original(std::in_place);
    ASSERT_TRUE(original->Load(file));

    Languagedb copy = *original;
    Languagedb moved = std::move(*original);
    // From here on, an entry that still pointed into the original's text would refer to freed
    // memory. The checks have to come after this line to mean anything.
    original.reset();
    Languagedb assigned;
    // Assigning to an existing table is a separate operation from the copy construction above, and
    // needs its entries tied to its own text just as much.
    assigned = copy;

    for (const Languagedb* table : {&copy, &moved, &assigned}) {
        EXPECT_EQ(found(*table, "k"), "v");
        EXPECT_EQ(entriesOf(*table), (std::vector<Entry>{{"k", "v"}, {"x", kNone}}));
    }
}

TEST(LanguagedbTest, ManyKeysAreFoundWithTheirOwnTexts)
{
    TempFolder folder;
    std::string file;
    // Large enough that keys sharing long prefixes are plentiful, such as key1, key19 and
    // key19999.
    const int kLines = 20000;
    for (int i = 0; i < kLines; ++i) file += "key" + std::to_string(i) + "|text" + std::to_string(i) + "\r\n";
    Languagedb table;
    ASSERT_TRUE(table.Load(test::narrowPath(folder.file("big.csv", file))));
    EXPECT_EQ(table.EntryCount(), kLines);
    // A step of 997 samples 21 keys from 0 to 19940, spread over the file and ending in different
    // digits, without looking up every line.
    for (int i = 0; i < kLines; i += 997) EXPECT_EQ(found(table, "key" + std::to_string(i)), "text" + std::to_string(i));
    // The keys run from 0 to 19999, so key20000 is the first one not in the file.
    EXPECT_EQ(found(table, "key" + std::to_string(kLines)), kNone);
}

}  // namespace
}  // namespace dv
