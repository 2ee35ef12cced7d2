// The party page on the real window: one row per stack in stack order, each with its wounded,
// prisoner stacks marked apart from the members, and a hero put twice over marked on its row
// and named in the status line; and the save list naming whose each save is.
#include "app/file_list_box.h"
#include "app/main_form.h"
#include "support/gui_test_support.h"
#include "support/mini_game_window.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace dv {
namespace {

using test::clickEntry;
using test::clickRow;


using test::SaveBuilder;

// Fixture that starts every test with module Vale chosen and sg00.sav loaded. The window, its
// state and the temporary game come from MiniGameWindow; this class adds the catalogue, the two
// saves and the clicks.
class PartyPageTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        // Troop_5 is a hero (flag 0x10).
        std::string troops = test::troopCatalogue(test::numberedEntries("trp_", "Troop_", test::MiniGame::kTroops));
        // The entry is found by its exact text, and the space after the id keeps trp_50 from
        // matching. Were the catalogue's format to change, find would give npos and replace would
        // throw std::out_of_range, so SetUp fails rather than leaving troop 5 an ordinary troop.
        const std::string plain = "trp_5 Troop_5 Troops 0 0";
        troops.replace(troops.find(plain), plain.size(), "trp_5 Troop_5 Troops 16 0");
        mini.writeTroops(troops);
        SaveBuilder save;
        // Each stack is troop, count, then wounded and flags packed together. Stack 0 has 3 of 40
        // wounded, stack 1 is the lone hero, and stack 2 carries the flag 1 that the page shows as
        // prisoners.
        save.partyRecord()
            .stacks({{3, 40, SaveBuilder::woundedAndFlags(3)},
                     {5, 1, SaveBuilder::woundedAndFlags(0)},
                     {3, 6, SaveBuilder::woundedAndFlags(2, 1)}})
            .terminator(0);
        mini.writeSave("sg00.sav", save.build());
        SaveBuilder named;
        // The list shows hours as days: 252 / 24 = 10.5.
        named.header({.saveName = "Winter camp", .playerName = "Ada", .level = 14, .hours = 252.0f});
        mini.writeSave("sg01.sav", named.build());
        form.show();
        clickEntry(form.Mod_List, "[Vale]");
        QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
        clickEntry(form.Sav_List, "sg00.sav");
        QTest::mouseClick(form.Button_Load, Qt::LeftButton);
        // A fatal failure here keeps the test body from running, so row() is not used on a list
        // without its three rows.
        ASSERT_EQ(form.Inparty_trp_list->count(), 3);
    }
    // Looks the item up on each call, so a row refilled after an edit is read as it stands now.
    QListWidgetItem* row(int stack) const { return form.Inparty_trp_list->item(stack); }

};

TEST_F(PartyPageTest, RowsShowTheWoundedAndMarkPrisoners)
{
    EXPECT_EQ(row(0)->text(), "Troop 3*40, 3 wounded");
    EXPECT_EQ(row(1)->text(), "Troop 5*1");
    EXPECT_TRUE(row(2)->text().startsWith("[P] ")) << row(2)->text().toStdString();
    EXPECT_TRUE(row(2)->text().endsWith("*6, 2 wounded")) << row(2)->text().toStdString();
    EXPECT_EQ(row(2)->toolTip(), "Troop 3*6, 2 wounded\nprisoners, not members of the party");
    EXPECT_TRUE(row(2)->font().italic());
    EXPECT_FALSE(row(0)->font().italic());
    // Compared with a member's row, not with a fixed colour, so the check holds under any palette.
    EXPECT_NE(row(2)->foreground().color(), row(0)->foreground().color());
}

TEST_F(PartyPageTest, AHeroTwiceOverIsMarkedAndNamed)
{
    // Copied before the edit, because row(0) looks different afterwards. The hero then replaces
    // stack 0 while still standing in stack 1, which is the stack the status line names.
    const QColor normal = row(0)->foreground().color();
    clickRow(form.TrpList, 5);
    clickRow(form.Inparty_trp_list, 0);
    form.TrpcountSlider->setValue(1);
    QTest::mouseClick(form.Button_Trp_inject, Qt::LeftButton);
    ASSERT_EQ(state.document.stackTroop(0), 5);

    const std::string status = form.StatusLine->text().toStdString();
    EXPECT_NE(status.find("Troop 5 is a hero and stands in the party already (stack 1)"), std::string::npos) << status;
    EXPECT_NE(row(0)->foreground().color(), normal);
    EXPECT_NE(row(0)->toolTip().toStdString().find("is a hero"), std::string::npos);
    EXPECT_EQ(row(0)->text(), "Troop 5*1") << "another troop comes with no wounded";
}

TEST_F(PartyPageTest, TheSaveListNamesWhoseEachSaveIs)
{
    const auto found = form.Sav_List->findItems(QStringLiteral("sg01.sav"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->toolTip(), "Winter camp: Ada, level 14, 10.5 days played");
    EXPECT_EQ(form.Sav_List->findItems(QStringLiteral("sg00.sav"), Qt::MatchExactly).first()->toolTip(), "")
        << "a save without a header names no one";
    // The save is picked but not loaded; picking it is enough for the status line to describe it.
    clickEntry(form.Sav_List, "sg01.sav");
    EXPECT_EQ(form.StatusLine->text(), "sg01.sav: Winter camp: Ada, level 14, 10.5 days played");
}

}  // namespace
}  // namespace dv
