// The Character page on the real window: the header's facts and the character's values, an
// edit through a spin box that is undone like any other, and a character that is not located
// shown with its reason and nothing editable.
#include "app/character_page.h"
#include "app/main_form.h"
#include "support/gui_test_support.h"
#include "support/mini_game_window.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::SaveBuilder;
using Field = CharacterStat::Field;

// Both saves and the troop catalogue are on disk before the window is shown and the module chosen;
// each test then calls load with the save it needs.
class CharacterPageTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        // The player's troop is a hero, as the character's flags say.
        std::string troops = test::troopCatalogue(test::numberedEntries("trp_", "Troop_", test::MiniGame::kTroops));
        const std::string plain = "trp_0 Troop_0 Troops 0 0";
        // Swaps the flags 0 for 16 in the first troop's line. The old text must be present: find
        // would otherwise give npos and replace would throw std::out_of_range.
        troops.replace(troops.find(plain), plain.size(), "trp_0 Troop_0 Troops 16 0");
        mini.writeTroops(troops);
        writeSave("sg00.sav", {});
        SaveBuilder::Character otherLevel;
        // Only the character record gets level 3; writeSave puts 7 in every header, so sg01.sav
        // disagrees with itself.
        otherLevel.level = 3;
        writeSave("sg01.sav", otherLevel);
        form.show();
        form.activateWindow();
        // Ctrl+Z sent by a test reaches a shortcut only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
    }
    void writeSave(const char* name, const SaveBuilder::Character& character)
    {
        SaveBuilder save;
        // 36 hours are 1.5 days at 24 hours a day, the figure the first test looks for.
        save.header({.saveName = "Winter camp", .playerName = "Ada", .level = 7, .hours = 36.0f}).character(character);
        mini.writeSave(name, save.build());
    }
    void load(const char* name)
    {
        clickEntry(form.Sav_List, name);
        click(form.Button_Load);
    }
    // Gives null when the editor is some other widget, so the tests assert on it before reading a
    // value.
    QSpinBox* spin(CharacterStat stat) const { return qobject_cast<QSpinBox*>(form.TabSheet4->editorOf(stat)); }

};

TEST_F(CharacterPageTest, ShowsTheCharacterAndEditsItUndoably)
{
    load("sg00.sav");
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    EXPECT_NE(form.TabSheet4->CharacterState->text().toStdString().find("Winter camp: Ada, level 7, 1.5 days played"),
              std::string::npos);
    ASSERT_TRUE(form.TabSheet4->GoldEdit->isEnabled());
    EXPECT_EQ(form.TabSheet4->GoldEdit->value(), 1234);
    ASSERT_NE(spin({Field::Attribute, 2}), nullptr);
    EXPECT_EQ(spin({Field::Attribute, 2})->value(), 6);
    ASSERT_NE(spin({Field::Skill, 9}), nullptr);
    EXPECT_EQ(spin({Field::Skill, 9})->value(), 4);

    form.TabSheet4->GoldEdit->setValue(5000);
    EXPECT_EQ(state.document.characterValue({Field::Gold, 0}), 5000);
    EXPECT_EQ(form.UnsavedMarker->text(), "1 unsaved change");
    // 11 is 1011 in binary and fits a 4-bit skill; skill 8 is read afterwards to see that its
    // neighbour's edit left it at 0.
    spin({Field::Skill, 9})->setValue(11);
    EXPECT_EQ(state.document.characterValues().skills[9], 11);
    EXPECT_EQ(state.document.characterValues().skills[8], 0) << "only the skill's own 4 bits change";

    // Two edits were made, so two undos are needed: the first takes back the skill, the second the
    // gold.
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(state.document.characterValue({Field::Gold, 0}), 1234);
    EXPECT_EQ(form.TabSheet4->GoldEdit->value(), 1234);
    EXPECT_FALSE(state.document.hasChanges());

    form.TabSheet4->GoldEdit->setValue(99);
    click(form.Button_Save);
    // The value is read from the saved file's bytes, not from the document, which supplies just
    // the offset.
    EXPECT_EQ(test::getLe32(test::readFile(mini.saveFolder() / "sg00.sav"), state.document.character().goldPosition()), 99);
}

TEST_F(CharacterPageTest, ACharacterNotLocatedIsExplainedAndNotEditable)
{
    load("sg01.sav");
    EXPECT_NE(form.TabSheet4->CharacterState->text().toStdString().find(
                  "character not located: the level before the bag (3) differs from the header's (7)"),
              std::string::npos)
        << form.TabSheet4->CharacterState->text().toStdString();
    EXPECT_FALSE(form.TabSheet4->GoldEdit->isEnabled());
}

}  // namespace
}  // namespace dv
