// Replacing display names from a language file (key|text lines), for all three catalogues.
#include "catalogue_test_support.h"
#include "support/error_box_recorder.h"

#include "platform/error_box.h"
#include "platform/file_io.h"

#include <string>
#include <utility>
#include <vector>

namespace dv {
namespace {

using test::AnyCatalogue;
using test::ErrorBoxRecorder;
using test::Kind;
using test::TempFolder;
using Names = std::vector<std::string>;

// One line pair of a generated catalogue file. The id is the key a language file matches on, the
// name is what it replaces.
struct Entry {
    const char* id;
    const char* name;
};

// The entries in the layout of `kind`'s file.
std::string catalogueFile(Kind kind, const std::vector<Entry>& entries)
{
    // Items and troops open with a header line and the entry count, so kEntries gives "6" on the
    // second line. Modifiers have neither and start with their first entry.
    std::string file;
    if (kind != Kind::Modifiers) file = "header line\n" + std::to_string(entries.size()) + "\n";
    for (const Entry& e : entries) {
        file += std::string(e.id) + " " + e.name + "\n";
        // An item takes two lines, its entry line and " 0". A troop takes seven, its entry line
        // and six blank ones. A modifier takes just the entry line.
        if (kind == Kind::Items) file += " 0\n";
        if (kind == Kind::Troops) file += "\n\n\n\n\n\n";
    }
    return file;
}

// Id "a" stands at index 1 and index 4 under different names, so a test can tell whether a
// translation reaches both entries or only the first.
const std::vector<Entry> kEntries = {
    {"zero", "Zero"}, {"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}, {"a", "Again"}, {"d", "Delta"},
};

Names namesOf(const AnyCatalogue& db)
{
    Names names;
    // The names are copied into strings, so the list stays as it was when the catalogue changes
    // later.
    for (int32_t i = 0; i < db.Count(); ++i) names.push_back(db.Name(i));
    return names;
}

const Kind kAllKinds[] = {Kind::Items, Kind::Modifiers, Kind::Troops};

// Line "a" renames entries 1 and 4 and line "zero" renames entry 0, which makes the expected count
// 3: it counts renamed entries, not matching lines. Only the first bar separates key from text, so
// "Null|with bar" arrives whole.
TEST(ApplyLanguage, OnlyNonEmptyTranslationsReplaceNamesAndDuplicateIdsShareThem)
{
    // "b" has an empty translation, "c" a line without a bar, "d" only a key differing in
    // case; "zz" matches nothing.
    const std::string language = "a|Translated A\nb|\nc\nD|wrong case\nzz|Nobody\nzero|Null|with bar\n";
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(test::kindName(kind));
        TempFolder folder;
        AnyCatalogue db(kind);
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("catalogue.txt", catalogueFile(kind, kEntries)))).ok());
        ErrorBoxRecorder boxes;
        // No count can be -1, so a passing check also shows that ApplyLanguage wrote the value.
        int changed = -1;
        EXPECT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("lang.csv", language)), &changed));

        // Entry 0 of the modifiers ends up empty even though the file translates it, yet the count
        // stays 3 for that kind too.
        const char* first = kind == Kind::Modifiers ? "" : "Null|with bar";
        EXPECT_EQ(namesOf(db), (Names{first, "Translated A", "Beta", "Gamma", "Translated A", "Delta"}));
        EXPECT_EQ(changed, 3);
        EXPECT_EQ(db.Id(1), "a");  // ids stay as read
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// A key's first line holds, even when it gives no text: later lines of that key change nothing.
TEST(ApplyLanguage, TheFirstLineOfAKeyHolds)
{
    // "c" becomes Third and both "a" entries become First, three in all. The empty first line for
    // "b" already settles that key, so "Later" is ignored and Beta stays.
    const std::string language = "c|Third\na|First\nb|\na|Second\nb|Later\nc\n";
    TempFolder folder;
    AnyCatalogue db(Kind::Items);
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("catalogue.txt", catalogueFile(Kind::Items, kEntries)))).ok());
    int changed = -1;
    EXPECT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("lang.csv", language)), &changed));
    EXPECT_EQ(namesOf(db), (Names {"Zero", "First", "Beta", "Third", "First", "Delta"}));
    EXPECT_EQ(changed, 3);
}

// A missing language file is not a failure to the caller: the call still returns true and reports
// 0 changes. Modifier entry 0 is emptied all the same, and that is not counted.
TEST(ApplyLanguage, AMissingFileChangesNoNameAndShowsOneErrorBox)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(test::kindName(kind));
        TempFolder folder;
        AnyCatalogue db(kind);
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("catalogue.txt", catalogueFile(kind, kEntries)))).ok());
        ErrorBoxRecorder boxes;
        int changed = -1;
        // Nothing is created at this path. The same string is searched for in the box text, so the
        // message must name the full path.
        const std::string missing = (folder.path() / "missing.csv").string();
        EXPECT_TRUE(db.ApplyLanguage(missing, &changed));

        const char* first = kind == Kind::Modifiers ? "" : "Zero";
        EXPECT_EQ(namesOf(db), (Names{first, "Alpha", "Beta", "Gamma", "Again", "Delta"}));
        EXPECT_EQ(changed, 0);
        // This must stop the test on a mismatch, because the next line reads the first box.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find(missing), std::string::npos) << boxes.boxes()[0].text;
    }
}

TEST(ApplyLanguage, AnUnreadableFileThrowsBeforeAnyNameChanges)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(test::kindName(kind));
        TempFolder folder;
        AnyCatalogue db(kind);
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("catalogue.txt", catalogueFile(kind, kEntries)))).ok());
        ErrorBoxRecorder boxes;
        // A folder under the language file's name exists but cannot be read as a file.
        EXPECT_THROW((void)db.ApplyLanguage(test::narrowPath(folder.folder("lang.csv")), nullptr), FileError);
        // "Zero" is expected for modifiers too: entry 0 is emptied only once the file has been
        // read or found missing, so an exception leaves it alone.
        EXPECT_EQ(namesOf(db), (Names{"Zero", "Alpha", "Beta", "Gamma", "Again", "Delta"}));
    }
}

TEST(ApplyLanguage, ModifierEntryZeroIsEmptiedWhateverTheLanguageFileHolds)
{
    struct Case {
        const char* name;
        const char* language;  // nullptr: no file
        Names expected;
    };
    const Case cases[] = {
        {"translation for entry 0", "plain|Ordinary\nfine|Excellent\n", {"", "Excellent", "Rusty"}},
        {"no key for entry 0", "fine|Excellent\n", {"", "Excellent", "Rusty"}},
        {"empty file", "", {"", "Fine", "Rusty"}},
        {"missing file", nullptr, {"", "Fine", "Rusty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        itemmodiferdb db;
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("item_modifiers.txt", "plain Plain\nfine Fine\nrusty Rusty\n"))).ok());
        // The missing file case raises an error box, which the recorder takes in; this test checks
        // only the names.
        ErrorBoxRecorder boxes;
        std::string language = (c.language ? folder.file("lang.csv", c.language) : folder / "none.csv").string();
        EXPECT_TRUE(db.ApplyLanguage(language));
        EXPECT_EQ((Names{db.Name(0), db.Name(1), db.Name(2)}), c.expected);
        // Entry 0 loses its name but keeps its place, so the indices of the other entries do not
        // shift.
        EXPECT_EQ(db.Count(), 3);
    }
}

// Nothing is loaded here, so there is no entry 0 to empty, and the modifier catalogue has to cope
// with that.
TEST(ApplyLanguage, AnEmptyCatalogueStaysEmpty)
{
    TempFolder folder;
    const std::string language = test::narrowPath(folder.file("lang.csv", "plain|Ordinary\n"));
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(test::kindName(kind));
        AnyCatalogue db(kind);
        int changed = -1;
        EXPECT_TRUE(db.ApplyLanguage(language, &changed));
        EXPECT_EQ(db.Count(), 0);
        EXPECT_EQ(changed, 0);
    }
}

// Matching goes by id, not by the current name, so "b" goes from Beta to Zwei to Deux. The second
// file has no "a", and both of those entries keep Eins from the first.
TEST(ApplyLanguage, ASecondFileWorksOnTheCurrentNames)
{
    TempFolder folder;
    trpdb db;
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("troops.txt", catalogueFile(Kind::Troops, kEntries)))).ok());
    ASSERT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("first.csv", "a|Eins\nb|Zwei\n"))));
    ASSERT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("second.csv", "b|Deux\nc|Trois\n"))));
    EXPECT_EQ((Names{db.Name(1), db.Name(2), db.Name(3), db.Name(4)}), (Names{"Eins", "Deux", "Trois", "Eins"}));
}

// Names refer into buffers the catalogue owns: a move hands them over, and a language file
// read into a table that is gone by then still gives the names.
TEST(ApplyLanguage, AMovedCatalogueKeepsItsNamesAndTranslations)
{
    TempFolder folder;
    trpdb db;
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("troops.txt", catalogueFile(Kind::Troops, kEntries)))).ok());
    // Common std::string implementations keep short texts inside the object and long ones on the
    // heap. One short and one long translation cover both.
    ASSERT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("lang.csv", "a|Eins\nc|Drei_mit_einem_langen_Namen\n"))));
    trpdb moved = std::move(db);
    // Overwriting the source makes it drop whatever it still held, so a name in the moved
    // catalogue that pointed back into it would show up below.
    db = trpdb();
    Names names;
    for (int32_t i = 0; i < moved.Count(); ++i) names.push_back(moved.Name(i));
    EXPECT_EQ(names, (Names{"Zero", "Eins", "Beta", "Drei_mit_einem_langen_Namen", "Eins", "Delta"}));
    EXPECT_EQ(moved.Id(3), "c");
}

}  // namespace
}  // namespace dv
