// The bag page on the real window: the 96 slots listed in order, an item put in and a slot
// emptied or moved with undo, and a region before the equipment that is no bag refused.
#include "app/file_list_box.h"
#include "app/main_form.h"
#include "support/gui_test_support.h"
#include "support/mini_game_window.h"
#include "support/save_builder.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace dv {
namespace {

using test::SaveBuilder;

class BagPageTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        SaveBuilder save;
        save.bagSlot(0, {.item = 5, .aux = 3, .modifier = 2}).bagSlot(7, {.item = 9, .aux = 0, .modifier = 0});
        save.stacks({{3, 10}}).terminator(1000);
        original = save.build();
        bagStart = *save.layout().bagStart;
        mini.writeSave("sg00.sav", original);
        SaveBuilder noBag;
        noBag.bagRegion(test::Part::opaque(768)).stacks({{3, 10}}).terminator(1000);
        mini.writeSave("sg01.sav", noBag.build());

        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        choose(form.Mod_List, "[Vale]");
        QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
        form.PageControl1->setCurrentWidget(form.TabSheet3);
    }

    void choose(QListWidget* list, const char* text)
    {
        auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.first());
    }
    void load(const char* name)
    {
        choose(form.Sav_List, name);
        QTest::mouseClick(form.Button_Load, Qt::LeftButton);
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    BagPage& bag {*form.TabSheet3};
    std::string original;
    size_t bagStart = 0;
};

TEST_F(BagPageTest, ListsTheNinetySixSlotsAndEditsThemWithUndo)
{
    load("sg00.sav");
    ASSERT_EQ(bag.BagList->count(), 96);
    EXPECT_EQ(bag.BagList->item(0)->text(), "0: Mod 2 Item 5 (3 left)");
    EXPECT_EQ(bag.BagList->item(1)->text(), "1: (empty)");
    EXPECT_EQ(bag.BagList->item(7)->text(), "7: Item 9");
    EXPECT_EQ(bag.BagState->text(), "94 of 96 slots empty");

    // The item and modifier chosen on the equipment page go into the chosen bag slot.
    form.ListBox_Item->setCurrentRow(12);
    form.ListBox_itemmodifer->setCurrentRow(4);
    bag.BagList->setCurrentRow(3);
    click(bag.Button_BagPut);
    EXPECT_EQ(bag.BagList->item(3)->text(), "3: Mod 4 Item 12");
    EXPECT_EQ(state.document.bagContent(3), (SlotContent {12, 0, 4}));
    EXPECT_EQ(form.UnsavedMarker->text(), "1 unsaved change");

    bag.BagList->setCurrentRow(0);
    click(bag.Button_BagEmpty);
    EXPECT_EQ(bag.BagList->item(0)->text(), "0: (empty)");
    bag.BagList->setCurrentRow(7);
    click(bag.Button_BagUp);
    EXPECT_EQ(bag.BagList->item(6)->text(), "6: Item 9");
    EXPECT_EQ(bag.BagList->item(7)->text(), "7: (empty)");

    // Undo restores every byte of the bag, aux included.
    for (int step = 0; step < 3; ++step) QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(std::string(state.document.image().bytes()), original);
    EXPECT_EQ(bag.BagList->item(0)->text(), "0: Mod 2 Item 5 (3 left)");
    EXPECT_EQ(form.UnsavedMarker->text(), "");

    // Written, only the edited record's item, aux and modifier bytes change.
    bag.BagList->setCurrentRow(7);
    click(bag.Button_BagPut);  // item 12 and modifier 4 are still chosen
    click(form.Button_Save);
    std::string expected = original;
    const size_t record = bagStart + 7 * 8;
    test::putLe32(expected, record, 12);
    expected[record + 4] = 0;
    expected[record + 5] = 0;
    expected[record + 7] = 4;
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), expected);
}

TEST_F(BagPageTest, ARegionThatIsNoBagIsNeitherShownNorEdited)
{
    load("sg01.sav");
    ASSERT_TRUE(state.document.loaded()) << "a save without a bag is still a save";
    EXPECT_EQ(bag.BagList->count(), 0);
    EXPECT_FALSE(bag.Button_BagPut->isEnabled());
    EXPECT_TRUE(bag.BagState->text().startsWith("The bag is not shown: ")) << bag.BagState->text().toStdString();
}

}  // namespace
}  // namespace dv
