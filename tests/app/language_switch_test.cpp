// The interface language applied when the window is shown, and a catalogue language
// switched from the language list.
#include "app/main_form.h"
#include "app/slot_label.h"
#include "app/file_list_box.h"
#include "support/gui_test_support.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <array>

namespace dv {
namespace {

using test::click;
using test::clickEntry;


namespace fs = std::filesystem;
using test::MiniGame;

// These names serve twice: as keys written to EditorUI.csv and as object names for findChild, so
// one loop can build the file and another can check the result.
const std::array<const char*, 13> kCaptionControls = {
    "Button_weapon1", "Button_weapon2", "Button_weapon3", "Button_weapon4", "Button_body",
    "Button_hand",    "Button_head",    "Button_leg",     "Button_horse",   "Button_ModSelect",
    "Button_Load",    "Button_Save",    "Button_Language",
};

// A null control fails the three casts and gives an empty string, as does a widget of another
// kind, so a name that findChild cannot resolve does not crash the test.
QString captionOf(const QWidget* control)
{
    if (auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* slot = qobject_cast<const SlotLabel*>(control)) return slot->text();
    return {};
}

// Builds file content as UTF-16 with the high byte first, led by the byte order mark FE FF. For
// U+2014 the loop appends 0x20 and then 0x14.
std::string utf16be(std::u16string_view text)
{
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : text) {
        // For a plain letter such as 'R' (0x0052) this appends a zero byte. std::string keeps it
        // and counts it, so the content must be passed on as a string, not as a C string.
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// The form is not a member here: the interface file is read when the window is shown, so a test
// first decides what EditorUI.csv holds and then builds its own form.
class InterfaceLanguageTest : public ::testing::Test {
protected:
    test::GameFolder game;
    test::ErrorBoxRecorder boxes;
    EditorState state;
};

TEST_F(InterfaceLanguageTest, EveryCaptionComesFromTheFile)
{
    std::string csv;
    for (const char* name : kCaptionControls) csv += std::string(name) + "|Caption of " + name + "\r\n";
    // Label1 and MainForm are real object names, yet the checks below expect both to keep their
    // own text. These two lines end in a bare LF while the caption lines end in CRLF, so both line
    // endings are read from one file.
    csv += "Label1|not a caption control\nMainForm|Other title\n";
    game.makeFile("EditorUI.csv", csv);
    TMainForm form(state);
    form.show();
    EXPECT_TRUE(boxes.boxes().empty());
    for (const char* name : kCaptionControls)
        EXPECT_EQ(captionOf(form.findChild<QWidget*>(name)), QString("Caption of ") + name) << name;
    EXPECT_EQ(form.windowTitle(), "MainForm");
    EXPECT_EQ(form.Label1->text(), "Dremvale editor");
    EXPECT_EQ(form.PageControl1->tabText(0), "TabSheet1");
}

// A file that loads but lacks a caption's key empties that caption, unlike a missing file, which
// leaves the names in place. Keys are matched with case, so button_weapon1 does not serve
// Button_weapon1.
TEST_F(InterfaceLanguageTest, KeysThatDifferInCaseLeaveEveryCaptionEmpty)
{
    std::string csv;
    for (const char* name : kCaptionControls) csv += QString(name).toLower().toStdString() + "|x\n";
    game.makeFile("EditorUI.csv", csv);
    TMainForm form(state);
    form.show();
    for (const char* name : kCaptionControls) EXPECT_EQ(captionOf(form.findChild<QWidget*>(name)), "") << name;
}

TEST_F(InterfaceLanguageTest, MissingFileShowsOneBoxAndKeepsTheNames)
{
    TMainForm form(state);
    form.show();
    // ASSERT rather than EXPECT, because the next lines index the first box.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "load EditorUI.csv language file failed\n\nfile not foundor opened by other program\xEF\xBC\x81");
    EXPECT_EQ(boxes.boxes()[0].caption, "\xE9\x94\x99\xE8\xAF\xAF");
    for (const char* name : kCaptionControls) EXPECT_EQ(captionOf(form.findChild<QWidget*>(name)), name);
}

TEST_F(InterfaceLanguageTest, MarkupInTheFileShowsAsText)
{
    game.makeFile("EditorUI.csv", "Button_weapon1|<b>Sword</b>\nButton_Load|A & B\n");
    TMainForm form(state);
    form.show();
    EXPECT_EQ(form.Button_weapon1->text(), "<b>Sword</b>");
    // QPushButton takes a single & as a shortcut mark and draws && as one ampersand, so the stored
    // text may be "A && B". Folding the pair compares what the user reads.
    EXPECT_EQ(form.Button_Load->text().replace("&&", "&"), "A & B");
}

// Starts from a shown window with the Vale module already chosen. Member order matters: the folder
// is built before the MiniGame that takes it, and the state before the form that works on it.
class CatalogueLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the window is shown, because showing it without this file raises an error
        // box.
        game.makeFile("EditorUI.csv", "Button_weapon1|Weapon 1\n");
        form.show();
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
        // Dropping boxes from the setup lets the tests count from zero.
        boxes.clear();
    }
    std::string langFile(const std::string& language, const std::string& name) const
    {
        return std::string("Modules/Vale/languages/") + language + "/" + name;
    }
    void chooseLanguage(const QString& entry)
    {
        // The language folders are made after the form was built, so the list has to read the disk
        // again before the entry can be clicked.
        form.Lan_List->reread();
        clickEntry(form.Lan_List, entry);
        click(form.Button_Language);
    }

    test::GameFolder game;
    MiniGame mini {game};
    test::ErrorBoxRecorder boxes;
    EditorState state;
    TMainForm form {state};
};

TEST_F(CatalogueLanguageTest, AMissingModifierFileIsNamedAndTheOthersAreTranslated)
{
    game.makeFile(langFile("de", "item_kinds.csv"), "itm_1|Schwert\nitm_2|\nitm_3|Bärenfell\n");
    // The file opens with a UTF-8 byte order mark, which must not become part of the first key, or
    // trp_3 would not match.
    game.makeFile(langFile("de", "troops.csv"), "\xEF\xBB\xBFtrp_3|Bogenschütze\n");
    chooseLanguage("[de]");

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.substr(0, boxes.boxes()[0].text.find('\n')),
              test::shownHere("load Modules/Vale/languages/de/item_modifiers.csv language file failed"));
    EXPECT_EQ(state.LanName, "de");
    EXPECT_EQ(form.ListBox_Item->item(1)->text(), "Schwert");
    EXPECT_EQ(form.ListBox_Item->item(2)->text(), "Item 2") << "an empty translation keeps the name";
    EXPECT_EQ(form.ListBox_Item->item(3)->text(), QString::fromUtf8("Bärenfell"));
    EXPECT_EQ(form.TrpList->item(3)->text(), QString::fromUtf8("Bogenschütze"));
    EXPECT_EQ(form.ListBox_itemmodifer->item(0)->text(), "0") << "modifier 0 is emptied, so the list shows its id without imod_";
    EXPECT_EQ(form.ListBox_itemmodifer->item(1)->text(), "Mod 1");
    EXPECT_EQ(form.ListBox_Item->currentRow(), -1) << "a refilled list has nothing chosen";
    EXPECT_FALSE(form.Button_Language->isEnabled());
    // The counts follow from the files: itm_1 and itm_3 changed but the empty itm_2 did not, the
    // modifier file is absent, and one troop line was read.
    const std::string status = form.StatusLine->text().toStdString();
    EXPECT_NE(status.find("Language de applied: 2 item names, 0 modifier names and 1 troop names changed"), std::string::npos) << status;

    // The button stays disabled: the language is applied once.
    click(form.Button_Language);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(CatalogueLanguageTest, NoSelectionBuildsPathsWithAnEmptyLanguage)
{
    // Qt tracks the selection and the current row separately, so both are cleared to leave the
    // list with nothing chosen.
    form.Lan_List->clearSelection();
    form.Lan_List->setCurrentRow(-1);
    click(form.Button_Language);
    // One box for each catalogue: a missing file is reported and the switch goes on to the next.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    const char* files[] = {"item_kinds.csv", "item_modifiers.csv", "troops.csv"};
    // rfind with position 0 tests for a prefix. The empty language name leaves two slashes in a
    // row, as in languages//troops.csv.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(boxes.boxes()[i].text.rfind(test::shownHere(std::string("load Modules/Vale/languages//") + files[i]) + " language", 0), 0u)
            << boxes.boxes()[i].text;
    EXPECT_EQ(state.LanName, "");
}

TEST_F(CatalogueLanguageTest, SwitchingBeforeALoadShowsTheLoadedSaveTranslated)
{
    test::SaveBuilder save;
    // Slot 0 holds item 3 with modifier 1, and the party has one stack of 12 of troop 5. The names
    // expected below are therefore those of itm_3, imod_1 and trp_5.
    save.slot(0, {.item = 3, .modifier = 1}).stacks({{5, 12}}).terminator(500);
    mini.writeSave("sg00.sav", save.build());
    game.makeFile(langFile("de", "item_kinds.csv"), "itm_3|Bärenfell\n");
    game.makeFile(langFile("de", "item_modifiers.csv"), "imod_1|Rostig\n");
    // UTF-16 big-endian, with a name outside Latin-1.
    game.makeFile(langFile("de", "troops.csv"), utf16be(u"trp_5|Ritter \u2014 Wache\r\n"));
    chooseLanguage("[de]");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form.Button_weapon1->text(), "Weapon 1") << "no save yet: the slots stay as they were";

    // The save was written after the form was built, so its list is read again first.
    form.Sav_List->reread();
    clickEntry(form.Sav_List, "sg00.sav");
    click(form.Button_Load);
    EXPECT_EQ(form.Button_weapon1->text(), QString::fromUtf8("Rostig Bärenfell"));
    ASSERT_EQ(form.Inparty_trp_list->count(), 1);
    EXPECT_EQ(form.Inparty_trp_list->item(0)->text(), QString::fromUtf8("Ritter \u2014 Wache*12"));
    EXPECT_EQ(form.TrpList->item(5)->text(), QString::fromUtf8("Ritter \u2014 Wache"));
}

TEST_F(CatalogueLanguageTest, SwitchingAfterALoadRefreshesTheSlotsAndTheParty)
{
    test::SaveBuilder save;
    save.slot(0, {.item = 3, .modifier = 1}).stacks({{5, 12}}).terminator(500);
    mini.writeSave("sg00.sav", save.build());
    form.Sav_List->reread();
    clickEntry(form.Sav_List, "sg00.sav");
    click(form.Button_Load);
    // Fixes the untranslated text first, so the later check shows that the switch itself rewrote
    // the slot without a second load.
    EXPECT_EQ(form.Button_weapon1->text(), "Mod 1 Item 3");

    game.makeFile(langFile("de", "item_kinds.csv"), "itm_3|Bärenfell\n");
    game.makeFile(langFile("de", "item_modifiers.csv"), "imod_1|Rostig\n");
    game.makeFile(langFile("de", "troops.csv"), "trp_5|Wächter\n");
    chooseLanguage("[de]");
    EXPECT_EQ(form.Button_weapon1->text(), QString::fromUtf8("Rostig Bärenfell"));
    EXPECT_EQ(form.Inparty_trp_list->item(0)->text(), QString::fromUtf8("Wächter*12"));
}

// An unreadable file is treated differently from a missing one: the switch stops there instead of
// going on, and the button stays enabled so that it can be tried again.
TEST_F(CatalogueLanguageTest, AnUnreadableFileEndsTheSwitchAndKeepsTheButton)
{
    game.makeFile(langFile("de", "item_kinds.csv"), "itm_1|Schwert\n");
    game.makeFolder(langFile("de", "item_modifiers.csv"));  // exists, cannot be read as a file
    game.makeFile(langFile("de", "troops.csv"), "trp_1|Bauer\n");
    chooseLanguage("[de]");

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("item_modifiers.csv"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_TRUE(form.Button_Language->isEnabled());
    EXPECT_EQ(form.TrpList->item(1)->text(), "Troop 1") << "later catalogues keep their names";
    EXPECT_EQ(form.ListBox_Item->item(1)->text(), "Item 1") << "the lists were not refilled";
    // Items come before modifiers, so their names were already replaced in the module when the
    // switch stopped. The module then says "Schwert" while the list still shows "Item 1".
    EXPECT_EQ(state.module->items.Name(1), "Schwert");
}

}  // namespace
}  // namespace dv
