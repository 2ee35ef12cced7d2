// The whole editing road on the real window: choose a module, load a save, edit slots and
// stacks, write it back; and the mends around it (no save of a failed load, changed files,
// backups).
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "app/file_list_box.h"
#include "support/gui_test_support.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <shlobj.h>
#endif

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::clickRow;


namespace fs = std::filesystem;
using test::MiniGame;
using test::SaveBuilder;

// Slot 1..: items and modifiers inside the catalogues; stacks of known troops.
SaveBuilder standardSave()
{
    SaveBuilder save;
    for (int k = 0; k < 10; ++k)
        save.slot(k, {.item = k + 1, .aux = static_cast<uint16_t>(0x1100 + k), .byte6 = static_cast<uint8_t>(0x60 + k), .modifier = static_cast<uint8_t>(k)});
    save.stacks({{3, 10}, {7, 25}, {12, 5}, {-1, 1}}).terminator(1000);
    return save;
}

class EditingRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.makeFile("EditorUI.csv", "Button_Load|Load\n");
        form.show();
        boxes.clear();
    }

    void chooseModule()
    {
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
    }
    void load(const QString& name)
    {
        clickEntry(form.Sav_List, name);
        click(form.Button_Load);
    }
    std::string slotCaption(int k) { return form.slotLabel(k)->text().toStdString(); }
    QStringList partyLines()
    {
        QStringList lines;
        for (int i = 0; i < form.Inparty_trp_list->count(); ++i) lines << form.Inparty_trp_list->item(i)->text();
        return lines;
    }
    std::string status() { return form.StatusLine->text().toStdString(); }

    test::GameFolder game;
    MiniGame mini {game};
    test::ErrorBoxRecorder boxes;
    EditorState state;
    TMainForm form {state};
};

TEST_F(EditingRoadTest, ChooseLoadEditSaveChangesOnlyTheEditedFields)
{
    SaveBuilder builder = standardSave();
    const std::string original = builder.build();
    const test::SaveLayout at = builder.layout();
    mini.writeSave("sg00.sav", original);
    mini.writeSave("sg01.sav", original);

    chooseModule();
    EXPECT_EQ(state.ModName, "Vale");
    EXPECT_EQ(form.ListBox_Item->count(), MiniGame::kItems);
    EXPECT_EQ(form.ListBox_itemmodifer->count(), MiniGame::kModifiers);
    EXPECT_EQ(form.TrpList->count(), MiniGame::kTroops);
    EXPECT_EQ(form.ListBox_Item->item(5)->text(), "Item 5");
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string> {"sg00.sav", "sg01.sav"}));
    EXPECT_EQ(form.Lan_List->entries(), (std::vector<std::string> {"[.]", "[..]", "[de]"}));
    EXPECT_FALSE(form.Button_ModSelect->isEnabled());
    EXPECT_TRUE(form.Button_Load->isEnabled());
    EXPECT_TRUE(form.Button_Language->isEnabled());
    EXPECT_FALSE(form.Button_Save->isEnabled());

    load("sg00.sav");
    EXPECT_EQ(state.SavPath, mini.personal() + "\\Dremvale Savegames\\Vale\\sg00.sav");
    EXPECT_TRUE(form.Button_Save->isEnabled());
    EXPECT_EQ(status(), "Loaded sg00.sav: 9 slots, 4 stacks");
    EXPECT_EQ(slotCaption(0), "Item 1") << "the plain modifier shows the item alone";
    EXPECT_EQ(slotCaption(8), "Mod 8 Item 9");
    EXPECT_EQ(partyLines(), (QStringList {"Troop 3*10", "Troop 7*25", "Troop 12*5", "0*1"}));
    EXPECT_EQ(form.Inparty_trp_list->currentRow(), 0);

    // Slot 1 (second weapon) takes item 5 with modifier 3.
    clickRow(form.ListBox_Item, 5);
    clickRow(form.ListBox_itemmodifer, 3);
    click(form.Button_weapon2);
    EXPECT_EQ(slotCaption(1), "Mod 3 Item 5");

    // Stack 2 takes troop 9, 25 of them.
    form.TrpcountSlider->setValue(25);
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*25-------->");
    clickRow(form.TrpList, 9);
    clickRow(form.Inparty_trp_list, 2);
    click(form.Button_Trp_inject);
    EXPECT_EQ(partyLines(), (QStringList {"Troop 3*10", "Troop 7*25", "Troop 9*25", "0*1"}));
    EXPECT_EQ(form.Inparty_trp_list->currentRow(), 2) << "the edited stack stays chosen";

    click(form.Button_Save);
    std::string expected = original;
    const size_t slot1 = *at.equipStart + 8;
    test::putLe32(expected, slot1, 5);
    expected[slot1 + 4] = 0;
    expected[slot1 + 5] = 0;
    expected[slot1 + 7] = 3;
    const size_t stack2 = *at.partyStart + 32;
    test::putLe32(expected, stack2, 9);
    test::putLe32(expected, stack2 + 4, 25);
    test::putLe32(expected, stack2 + 8, 0);  // another troop: none of them wounded; the flags stay
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), expected);
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg01.sav"), original);

    // The untouched bytes are kept beside the save, under a name the save list never shows.
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(mini.saveFolder()))
        if (entry.path().extension() == ".bak") backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].filename().string().rfind("sg00.sav.", 0), 0u);
    EXPECT_EQ(test::readFile(backups[0]), original);
    EXPECT_NE(status().find("Saved"), std::string::npos) << status();
    EXPECT_NE(status().find(backups[0].filename().string()), std::string::npos) << status();
    form.Sav_List->reread();
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string> {"sg00.sav", "sg01.sav"}));

    // A second save writes the new bytes again and keeps the one backup of the original.
    click(form.Button_weapon1);
    click(form.Button_Save);
    size_t backupCount = 0;
    for (const auto& entry : fs::directory_iterator(mini.saveFolder())) backupCount += entry.path().extension() == ".bak";
    EXPECT_EQ(backupCount, 1u);
    EXPECT_EQ(test::readFile(backups[0]), original);
    EXPECT_EQ(test::getLe32(test::readFile(mini.saveFolder() / "sg00.sav"), *at.equipStart), 5);
}

TEST_F(EditingRoadTest, SlotEditsFollowTheListRows)
{
    SaveBuilder builder = standardSave();
    mini.writeSave("sg00.sav", builder.build());
    chooseModule();
    load("sg00.sav");
    const size_t head = *builder.layout().equipStart + 4 * 8;

    // A modifier beyond the slot's byte is refused with a word, changing nothing.
    const std::string before(state.document.image().bytes());
    clickRow(form.ListBox_Item, 3);
    clickRow(form.ListBox_itemmodifer, 300);
    click(form.Button_head);
    EXPECT_EQ(state.document.image().bytes(), before);
    EXPECT_NE(status().find("modifier 300 does not fit"), std::string::npos) << status();

    // Row 0 of the item list empties the slot.
    clickRow(form.ListBox_Item, 0);
    clickRow(form.ListBox_itemmodifer, 44);
    click(form.Button_head);
    EXPECT_EQ(state.document.image().slotItem(4), -1);
    EXPECT_EQ(state.document.image().slotModifier(4), 44);
    EXPECT_EQ(state.document.image().slotAux(4), 0);
    EXPECT_EQ(static_cast<unsigned char>(state.document.image().bytes()[head + 6]), 0x64) << "byte +6 is never written";
    EXPECT_EQ(slotCaption(4), "(empty)");

    // Slot 9 is never shown or edited.
    const std::string slot9Before(state.document.image().bytes().substr(*builder.layout().equipStart + 72, 8));
    for (int k = 0; k < 9; ++k) click(form.slotLabel(k));
    EXPECT_EQ(state.document.image().bytes().substr(*builder.layout().equipStart + 72, 8), slot9Before);
}

TEST_F(EditingRoadTest, CaptionsShowWhatTheSaveHolds)
{
    SaveBuilder builder = standardSave();
    builder.slot(0, {.item = -1, .modifier = 200})   // modifier byte 200 reads as -56
        .slot(1, {.item = 20, .modifier = 0})        // item at the catalogue's count
        .stacks({{7, -3}, {25, 4}})
        .terminator(30);
    mini.writeSave("sg00.sav", builder.build());
    chooseModule();
    load("sg00.sav");
    EXPECT_EQ(slotCaption(0), "(empty)");
    EXPECT_EQ(slotCaption(1), "????item20");
    // Troop 25 is beyond the 20 troops, so the party ends before it.
    EXPECT_EQ(partyLines(), (QStringList {"Troop 7*-3"}));
}

TEST_F(EditingRoadTest, SliderCaptionAndStackButtons)
{
    SaveBuilder builder = standardSave();
    mini.writeSave("sg00.sav", builder.build());
    chooseModule();

    EXPECT_EQ(form.Button_Trp_inject->text(), "--------------->");
    form.TrpcountSlider->setValue(500);
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*500-------->");
    form.TrpcountSlider->setValue(1);
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*1-------->");
    form.TrpcountSlider->setValue(40);

    // Before any save is loaded the stack buttons do nothing.
    click(form.Button_Trp_inject);
    click(form.Button_Trp_outject);
    EXPECT_EQ(form.Inparty_trp_list->count(), 0);

    load("sg00.sav");
    clickRow(form.Inparty_trp_list, 2);  // troop 12
    click(form.Button_Trp_outject);
    EXPECT_EQ(selectedRow(form.TrpList), 12);
    EXPECT_EQ(form.TrpcountSlider->value(), 40);
    EXPECT_EQ(form.Inparty_trp_list->currentRow(), 2) << "outject changes nothing else";

    clickRow(form.Inparty_trp_list, 3);  // troop -1
    click(form.Button_Trp_outject);
    EXPECT_EQ(selectedRow(form.TrpList), -1);
}

TEST_F(EditingRoadTest, ModuleChoiceWithoutSelectionOrWithDotEntries)
{
    struct Case {
        const char* entry;  // nullptr: nothing selected
        const char* modName;
    };
    const Case cases[] = {{nullptr, ""}, {"[.]", "."}, {"[..]", ".."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "(none)");
        EditorState fresh;
        TMainForm window(fresh);
        if (c.entry) clickEntry(window.Mod_List, c.entry);
        click(window.Button_ModSelect);
        EXPECT_EQ(fresh.ModName, c.modName);
        EXPECT_EQ(window.Lan_List->mask(), std::string("Modules\\") + c.modName + "\\languages\\*.*");
        EXPECT_EQ(window.Sav_List->mask(), mini.personal() + "\\Dremvale Savegames\\" + c.modName + "\\sg*.sav");
        // Nothing was read, so another module can be chosen at once.
        EXPECT_TRUE(window.Button_ModSelect->isEnabled());
        EXPECT_TRUE(window.Button_Load->isEnabled());
        EXPECT_TRUE(window.Button_Language->isEnabled());
        // No catalogue was found, and the status line says which, its "." pieces left out.
        const std::string shownModule = c.modName == std::string(".") ? "" : std::string(c.modName) + "/";
        EXPECT_NE(window.StatusLine->text().toStdString().find(test::shownHere("Modules/" + shownModule + "item_kinds1.txt")),
                  std::string::npos)
            << window.StatusLine->text().toStdString();
    }
}

#ifdef _WIN32
// The folder the shell names as the user's Documents.
std::string knownDocumentsFolder()
{
    PWSTR path = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        folder = narrowName(std::filesystem::path(path));
    ::CoTaskMemFree(path);
    return folder;
}
#endif

TEST_F(EditingRoadTest, DocumentsFolderFromTheRegistry)
{
    struct Case {
        const char* personal;     // DATA of "Personal" in user.reg; "" leaves the value out
        std::string saveMask;     // Sav_List's mask afterwards
        const char* errorText;    // the exception display's text, if any
    };
#ifdef _WIN32
    // Without the value, the shell's Documents known folder.
    const std::string withoutValue = knownDocumentsFolder() + "\\Dremvale Savegames\\Vale\\sg*.sav";
#else
    // Without the key in the prefix there is no documents folder.
    const std::string withoutValue = "\\Dremvale Savegames\\Vale\\sg*.sav";
#endif
    const Case cases[] = {
        {"\"C:\\\\users\\\\me\\\\Documents\"", "C:\\users\\me\\Documents\\Dremvale Savegames\\Vale\\sg*.sav", nullptr},
        {"str(2):\"%USERPROFILE%\\\\Documents\"", "%USERPROFILE%\\Documents\\Dremvale Savegames\\Vale\\sg*.sav", nullptr},
        {"\"C:\\\\users\\\\me\\\\Documents\\\\\"", "C:\\users\\me\\Documents\\\\Dremvale Savegames\\Vale\\sg*.sav", nullptr},
        {"", withoutValue, nullptr},
        {"dword:00000005", "*.*", "Invalid data type for 'Personal'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personal);
        mini.setPersonal(c.personal);
        boxes.clear();
        EditorState fresh;
        TMainForm window(fresh);
        clickEntry(window.Mod_List, "[Vale]");
        click(window.Button_ModSelect);
        EXPECT_EQ(window.Sav_List->mask(), c.saveMask);
        if (c.errorText) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.errorText);
            // The handler stopped there: the catalogues were read, the buttons are unchanged.
            EXPECT_EQ(window.ListBox_Item->count(), MiniGame::kItems);
            EXPECT_TRUE(window.Button_ModSelect->isEnabled());
            EXPECT_FALSE(window.Button_Load->isEnabled());
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_FALSE(window.Button_ModSelect->isEnabled());
        }
    }
}

TEST_F(EditingRoadTest, AFailedLoadKeepsTheImageAndSavingWritesItsOwnFile)
{
    const std::string first = standardSave().build();
    mini.writeSave("sg00.sav", first);
    mini.writeSave("sg01.sav", first);
    chooseModule();

    // Load with no save chosen tries nothing and leaves nothing to save.
    form.Sav_List->clearSelection();
    form.Sav_List->setCurrentRow(-1);
    click(form.Button_Load);
    EXPECT_EQ(state.SavPath, "");
    EXPECT_FALSE(form.Button_Save->isEnabled());
    EXPECT_NE(status().find("Choose a save"), std::string::npos) << status();

    load("sg00.sav");
    clickRow(form.ListBox_Item, 7);
    click(form.Button_weapon1);

    // sg01 disappears before it is loaded: the image of sg00 stays, edits and all, and a save
    // writes sg00.
    fs::remove(mini.saveFolder() / "sg01.sav");
    test::UnsavedQuestionRecorder questions(UnsavedChoice::Discard);
    load("sg01.sav");
    EXPECT_EQ(questions.questions().size(), 1u);
    EXPECT_NE(status().find("sg01.sav: file not found"), std::string::npos) << status();
    EXPECT_NE(status().find("still editing sg00.sav"), std::string::npos) << status();
    EXPECT_EQ(slotCaption(0), "Item 7");
    click(form.Button_Save);
    EXPECT_FALSE(fs::exists(mini.saveFolder() / "sg01.sav"));
    SaveBuilder again = standardSave();
    again.build();
    EXPECT_EQ(test::getLe32(test::readFile(mini.saveFolder() / "sg00.sav"), *again.layout().equipStart), 7);
}

TEST_F(EditingRoadTest, AFileChangedOnDiskIsNotOverwritten)
{
    const std::string original = standardSave().build();
    mini.writeSave("sg00.sav", original);
    chooseModule();
    load("sg00.sav");
    clickRow(form.ListBox_Item, 3);
    click(form.Button_weapon1);

    // The game wrote the save again meanwhile.
    const std::string newer = original + "more";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    test::writeFile(mini.saveFolder() / "sg00.sav", newer);
    {
        // Asked what to do, the player leaves it.
        test::ChangedQuestionRecorder changed(ChangedChoice::Cancel);
        click(form.Button_Save);
        EXPECT_EQ(changed.questions().size(), 1u);
    }
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), newer);
    EXPECT_NE(status().find("Not saved"), std::string::npos) << status();
    EXPECT_NE(status().find("changed"), std::string::npos) << status();

    // Loading it again (the refused edit discarded) makes it writable.
    test::UnsavedQuestionRecorder questions(UnsavedChoice::Discard);
    load("sg00.sav");
    EXPECT_EQ(questions.questions().size(), 1u);
    click(form.Button_weapon1);
    click(form.Button_Save);
    EXPECT_NE(status().find("Saved"), std::string::npos) << status();
}

TEST_F(EditingRoadTest, AFileThatIsNotASaveIsNeitherLoadedNorWritten)
{
    mini.writeSave("sg00.sav", "too short");
    SaveBuilder noParty = standardSave();
    noParty.noMarker();
    mini.writeSave("sg01.sav", noParty.build());
    chooseModule();

    // Nothing loaded yet: a file that is not a save leaves nothing to edit or save.
    load("sg00.sav");
    EXPECT_NE(status().find("sg00.sav: not a save, or one of another kind: neither the equipment slots"),
              std::string::npos)
        << status();
    EXPECT_NE(status().find("nothing loaded"), std::string::npos) << status();
    EXPECT_FALSE(form.Button_Save->isEnabled());
    click(form.Button_weapon1);
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), "too short");

    // With only the slots located it is no save either.
    load("sg01.sav");
    EXPECT_NE(status().find("sg01.sav: not a save, or one of another kind: the party could not be located"),
              std::string::npos)
        << status();
    EXPECT_FALSE(form.Button_Save->isEnabled());
    EXPECT_EQ(form.Inparty_trp_list->count(), 0);
}

}  // namespace
}  // namespace dv
