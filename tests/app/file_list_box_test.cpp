// The file list boxes: what the window's three lists show before a module is chosen, the
// selected entry's path, and re-reading on a new mask.
#include "app/main_form.h"
#include "app/file_list_box.h"
#include "support/gui_test_support.h"
#include "support/narrow_set_scope.h"

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace dv {
namespace {

using Entries = std::vector<std::string>;

// The rows as the user sees them.
std::vector<std::string> shownRows(const QListWidget& list)
{
    // The text is turned into UTF-8, which equals narrow-set bytes for ASCII names only, so the
    // CP1252 test compares the QString itself.
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i) rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

// Selects a row with a real mouse click at its centre, so the list must be shown first. A missing
// row fails here but leaves only this helper, and the calling test runs on.
void clickRow(QListWidget& list, int row)
{
    QListWidgetItem* item = list.item(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

class FileListTest : public ::testing::Test {
protected:
    test::GameFolder game;
    // Built from the game folder's path, so it must stay declared after game.
    test::DocumentsScope documents{game.narrowPath()};
    test::ErrorBoxRecorder boxes;
};

// The game's module folder is found whether it is spelled "Modules" or "modules".
class WindowListsTest : public FileListTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowListsTest, ShowTheModulesAndTheCurrentFolderBeforeAModuleIsChosen)
{
    const std::string modules = GetParam();
    game.makeFolder(modules + "/Vale");
    game.makeFolder(modules + "/Star Wars");
    game.makeFolder(modules + "/a_first");
    game.makeFile(modules + "/readme.txt");
    game.makeFolder("data");
    game.makeFile("mb_warband.exe");
    game.makeFile("Readme.txt");
    game.makeFile("data/item_modifiers.txt");

    EditorState state;
    TMainForm form(state);
    // Dot entries come first, then names ordered without regard to case: by bytes, "Star Wars"
    // would precede "a_first". readme.txt is left out because this list holds folders.
    const Entries modulesShown = {"[.]", "[..]", "[a_first]", "[Star Wars]", "[Vale]"};
    const Entries filesShown = {"mb_warband.exe", "Readme.txt"};
    // The modules folder is shown as spelled on disk, so the expected row follows the parameter.
    const Entries foldersShown = {"[.]", "[..]", "[data]", "[" + modules + "]"};
    EXPECT_EQ(form.Mod_List->entries(), modulesShown);
    EXPECT_EQ(shownRows(*form.Mod_List), modulesShown);
    EXPECT_EQ(form.Sav_List->entries(), filesShown);
    EXPECT_EQ(shownRows(*form.Sav_List), filesShown);
    EXPECT_EQ(form.Lan_List->entries(), foldersShown);
    EXPECT_EQ(shownRows(*form.Lan_List), foldersShown);
    // The mask stays in lower case for both spellings, so the "Modules" run finds its rows only if
    // case is ignored in the lookup.
    EXPECT_EQ(form.Mod_List->mask(), "modules/*.*");
    EXPECT_EQ(form.Sav_List->mask(), "*.*");
    EXPECT_EQ(form.Lan_List->mask(), "*.*");
    for (const QListWidget* list : {form.Mod_List, form.Sav_List, form.Lan_List})
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
}

// Named by the spelling of the modules folder.
INSTANTIATE_TEST_SUITE_P(Spellings, WindowListsTest, ::testing::Values("Modules", "modules"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FileListTest, EmptyGameFolderListsOnlyTheDotEntries)
{
    EditorState state;
    TMainForm form(state);
    EXPECT_TRUE(form.Mod_List->entries().empty());  // no modules folder at all
    EXPECT_TRUE(form.Sav_List->entries().empty());
    // A folder that exists gives both dot entries even when empty; one that does not exist gives
    // no rows.
    EXPECT_EQ(form.Lan_List->entries(), (Entries{"[.]", "[..]"}));
}

TEST_F(FileListTest, SelectedPathIsTheCreationFolderAndTheEntryAsShown)
{
    game.makeFolder("Modules/Vale");
    game.makeFolder("elsewhere");
    FileListBox list(paths::EntryKind::Folders, "Modules\\*.*");
    list.show();
    EXPECT_EQ(list.selectedPath(), "");

    clickRow(list, 2);
    // The mask's own folder is not part of the path: the result is the game folder plus "\[Vale]",
    // without "Modules" and with the brackets kept.
    EXPECT_EQ(list.selectedPath(), game.narrowPath() + "\\[Vale]");
    clickRow(list, 1);
    EXPECT_EQ(list.selectedPath(), game.narrowPath() + "\\[..]");

    // The folder is the one current when the list was made.
    std::filesystem::current_path(game.path() / "elsewhere");
    EXPECT_EQ(list.selectedPath(), game.narrowPath() + "\\[..]");

    list.clearSelection();
    EXPECT_EQ(list.selectedPath(), "");
}

TEST_F(FileListTest, NoSeparatorIsAddedAfterAFolderEndingInABackslash)
{
    game.makeFolder("odd\\");
    std::filesystem::current_path(game.path() / "odd\\");
    FileListBox list(paths::EntryKind::Folders, "*.*");
    list.show();
    clickRow(list, 0);
    // The folder already ends in a backslash, so the entry follows directly: "odd\[.]", not
    // "odd\\[.]".
    EXPECT_EQ(list.selectedPath(), game.narrowPath() + test::shownHere("/odd\\[.]"));
}

TEST_F(FileListTest, NewMaskOrKindIsReadAtOnce)
{
    game.makeFolder("Modules/Vale/languages/de");
    game.makeFolder("Modules/Vale/languages/cns");
    game.makeFolder("saves/Vale");
    game.makeFile("saves/Vale/sg00.sav");
    game.makeFile("saves/Vale/SG01.SAV");
    game.makeFile("saves/Vale/sg02.sav.bak");
    game.makeFile("saves/Vale/notes.txt");
    FileListBox list(paths::EntryKind::Folders, "*.*");
    list.show();
    // Selects a row so that the check after the new mask can show the selection is dropped.
    clickRow(list, 0);

    list.setMask("Modules\\Vale\\languages\\*.*");
    EXPECT_EQ(list.entries(), (Entries{"[.]", "[..]", "[cns]", "[de]"}));
    EXPECT_EQ(shownRows(list), list.entries());
    EXPECT_EQ(list.selectedPath(), "");  // the old selection went with the old entries

    list.setKind(paths::EntryKind::Files);
    list.setMask(game.narrowPath() + "\\saves\\Vale\\sg*.sav");
    // The mask ignores case, which lets SG01.SAV in, and must match the whole name, which keeps
    // sg02.sav.bak out.
    EXPECT_EQ(list.entries(), (Entries{"sg00.sav", "SG01.SAV"}));

    game.makeFile("saves/Vale/sg03.sav");
    // Setting the same mask again must still read the folder; skipping an unchanged mask would
    // miss sg03.sav.
    list.setMask(list.mask());
    EXPECT_EQ(list.entries(), (Entries{"sg00.sav", "SG01.SAV", "sg03.sav"}));

    list.setMask("Modules\\Missing\\languages\\*.*");
    // A mask whose folder is missing empties the list instead of leaving the earlier saves in it.
    EXPECT_TRUE(list.entries().empty());
    EXPECT_EQ(list.count(), 0);
}

TEST_F(FileListTest, NamesInTheNarrowSetAreShownDecodedAndGivenBackAsBytes)
{
    // Set before the file is made and the list reads it, so both work under the same narrow set.
    test::NarrowSetScope cp1252("CP1252");
    const std::string name = "\xE9t\xE9.sav";  // "été.sav" in CP1252
    game.makeFile(name);
    FileListBox list(paths::EntryKind::Files, "*.sav");
    list.show();
    // Stops the test here if the file is not listed, since item(0) would then be null and is
    // dereferenced next.
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QString::fromUtf8("\xC3\xA9t\xC3\xA9.sav"));
    clickRow(list, 0);
    // The path carries the original byte E9 for each accented letter, not the UTF-8 pair C3 A9
    // seen in the row's text.
    EXPECT_EQ(list.selectedPath(), game.narrowPath() + "\\" + name);
}

}  // namespace
}  // namespace dv
