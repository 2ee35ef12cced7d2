// Names outside the catalogue, and files a loader refuses: the failure names the file and
// the reason, and the catalogue keeps what it held.
#include "catalogue_test_support.h"

#include <string>
#include <vector>

namespace dv {
namespace {

using test::AnyCatalogue;
using test::Kind;
using test::TempFolder;

// Two entries each: "a"/"Alpha", "b"/"Beta".
std::string twoEntryFile(Kind kind)
{
    // Each branch follows the layout its loader reads: header and count for items and troops, bare
    // entry lines for modifiers, six blank lines after each troop.
    switch (kind) {
    case Kind::Items: return "itemsfile version 1\n2\na Alpha\n 0\nb Beta\n 0\n";
    case Kind::Modifiers: return "a Alpha\nb Beta\n";
    case Kind::Troops: return "troopsfile version 2\n2\na Alpha\n\n\n\n\n\n\nb Beta\n\n\n\n\n\n\n";
    }
    return {};
}

TEST(Catalogues, NameOutsideTheEntriesGivesTheFallbackText)
{
    struct Case {
        Kind kind;
        int32_t index;
        const char* expected;
    };
    const Case cases[] = {
        {Kind::Items, -1, "0"},          {Kind::Items, -5, "????item-5"},
        {Kind::Items, 2, "????item2"},   {Kind::Items, 1, "Beta"},
        {Kind::Troops, -1, "0"},         {Kind::Troops, -5, "????item-5"},
        {Kind::Troops, 2, "????item2"},  {Kind::Troops, 0, "Alpha"},
        {Kind::Modifiers, -1, "????imod-1"}, {Kind::Modifiers, -5, "????imod-5"},
        {Kind::Modifiers, 2, "????imod2"},   {Kind::Modifiers, -128, "????imod-128"},
        {Kind::Modifiers, 127, "????imod127"}, {Kind::Modifiers, 1, "Beta"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(test::kindName(c.kind)) + " " + std::to_string(c.index));
        AnyCatalogue db(c.kind);
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("two.txt", twoEntryFile(c.kind)))).ok());
        // With exactly two entries, index 2 is the first one past the end.
        ASSERT_EQ(db.Count(), 2);
        EXPECT_EQ(db.Name(c.index), c.expected);
    }
}

// A catalogue that was never loaded and one loaded from a file with count 0 must answer alike. A
// count of 0 is valid, not a refusal.
TEST(Catalogues, AnEmptyCatalogueHasOnlyFallbackNames)
{
    TempFolder folder;
    for (Kind kind : {Kind::Items, Kind::Troops}) {
        SCOPED_TRACE(test::kindName(kind));
        AnyCatalogue db(kind);
        EXPECT_EQ(db.Count(), 0);
        EXPECT_EQ(db.Name(0), "????item0");
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("zero.txt", "header\n0\n"))).ok());
        EXPECT_EQ(db.Count(), 0);
        EXPECT_EQ(db.Name(0), "????item0");
        EXPECT_EQ(db.Name(-1), "0");
        EXPECT_EQ(db.Id(0), "");
    }
    AnyCatalogue modifiers(Kind::Modifiers);
    // Modifier files carry no count, so a file of zero bytes loads as an empty catalogue, while
    // items and troops refuse one.
    ASSERT_TRUE(modifiers.Load(test::narrowPath(folder.file("empty.txt", ""))).ok());
    EXPECT_EQ(modifiers.Count(), 0);
    EXPECT_EQ(modifiers.Name(0), "????imod0");
}

// Of the two "a" entries, findId gives the lower index, 0, though Id(2) still reads "a". The
// search is case-sensitive, and an id that is not found gives -1, as does an empty one.
TEST(Catalogues, IdAndFindIdStayInsideTheEntries)
{
    TempFolder folder;
    itemdb db;
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("items.txt", "h\n3\na A\n 0\nb B\n 0\na Again\n 0\n"))).ok());
    EXPECT_EQ(db.Id(2), "a");
    EXPECT_EQ(db.Id(3), "");
    EXPECT_EQ(db.Id(-1), "");
    EXPECT_EQ(db.findId("a"), 0);
    EXPECT_EQ(db.findId("b"), 1);
    EXPECT_EQ(db.findId("A"), -1);
    EXPECT_EQ(db.findId(""), -1);
}

// Says what stands at the path when Load is called: nothing, a directory, or a file with the given
// content.
enum class Shape { Missing, Folder, File };

struct BadFile {
    const char* name;
    Shape shape;
    // Used for Shape::File only.
    std::string content;
    // Has to occur somewhere in the reason; the rest of the wording is free.
    const char* reasonPart;
};

// Loads a good file first and then the bad one into the same catalogue, so the final check fails
// if a loader clears its entries before it has accepted the new file.
void expectRefusedAndKept(Kind kind, const BadFile& bad)
{
    SCOPED_TRACE(std::string(test::kindName(kind)) + ": " + bad.name);
    TempFolder folder;
    AnyCatalogue db(kind);
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("good.txt", twoEntryFile(kind)))).ok());

    // For Shape::Missing this path is built but nothing is put there.
    std::string path = (folder.path() / "bad.txt").string();
    if (bad.shape == Shape::Folder) folder.folder("bad.txt");
    if (bad.shape == Shape::File) folder.file("bad.txt", bad.content);
    Status status = db.Load(path);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.file(), path);
    EXPECT_NE(status.reason().find(bad.reasonPart), std::string::npos) << status.reason();
    EXPECT_NE(status.message().find(path), std::string::npos);
    EXPECT_EQ(db.entries(), (std::vector<std::string>{"a=Alpha", "b=Beta"}));
}

TEST(Catalogues, ItemAndTroopFilesWithoutAUsableCountAreRefused)
{
    // The bare sign case has a 3 on the following line, which must not be taken as the count.
    // Counts too large for 32 bits must keep their meaning: -99999999999 is still reported as
    // negative, and twenty nines as more than the file can hold, the same reason that 1000 gets
    // with one entry present.
    const BadFile cases[] = {
        {"missing file", Shape::Missing, "", "not found"},
        {"folder", Shape::Folder, "", "folder"},
        {"empty file", Shape::File, "", "cannot be read"},
        {"first line only", Shape::File, "itemsfile version 1\n", "cannot be read"},
        {"count is text", Shape::File, "header\nabc\n", "cannot be read"},
        {"count is a bare sign", Shape::File, "header\n-\n3\n", "cannot be read"},
        {"negative count", Shape::File, "header\n-3\nitm_a A\n", "negative"},
        {"hugely negative count", Shape::File, "header\n-99999999999\n", "negative"},
        {"count beyond the file's size", Shape::File, "header\n1000\nitm_a A\n 0\n", "more than the file can hold"},
        {"largest 32-bit count", Shape::File, "header\n2147483647\n", "more than the file can hold"},
        {"count overflows 32 bits", Shape::File, "header\n99999999999999999999\n", "more than the file can hold"},
    };
    for (Kind kind : {Kind::Items, Kind::Troops}) {
        for (const BadFile& bad : cases) expectRefusedAndKept(kind, bad);
    }
}

// With no count to get wrong and an empty file allowed, failing to open the file is what remains
// to test here.
TEST(Catalogues, ModifierFilesThatCannotBeOpenedAreRefused)
{
    expectRefusedAndKept(Kind::Modifiers, {"missing file", Shape::Missing, "", "not found"});
    expectRefusedAndKept(Kind::Modifiers, {"folder", Shape::Folder, "", "folder"});
}

}  // namespace
}  // namespace dv
