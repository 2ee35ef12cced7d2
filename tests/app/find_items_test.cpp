// Finding and judging items on the real window: the filter over the three lists (rows hidden,
// never removed, so row i stays entry i), the kind choice, the modifiers an item takes greyed
// in, misfits marked on the slot labels, names as the game shows them and captions that fit.
#include "app/file_list_box.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "support/gui_test_support.h"
#include "support/mini_game_window.h"
#include "support/save_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::clickRow;


using test::SaveBuilder;

// An item line in the game's layout: id, name, plural, one mesh, then the 17 numbers.
std::string itemLine(const std::string& id, const std::string& name, int kind, uint64_t modifierBits)
{
    return id + " " + name + " " + name + " 1 " + id + "_mesh 0 " + std::to_string(kind) + " 0 100 " +
           std::to_string(modifierBits) + " 1.500000 100 0 0 0 0 0 95 0 90 0 0 0\n0\n0\n\n";
}

class FindItemsTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        std::string items = "itemsfile version 3\n5\n";
        items += itemLine("itm_no_item", "no_item", 0, 0);
        items += itemLine("itm_long_sword", "Long_Sword", 2, 0b0110);  // takes modifiers 1 and 2
        items += itemLine("itm_nasal_helm", "Nasal_Helm", 12, 0b1000);
        items += itemLine("itm_hill_pony", "Hill_Pony", 1, 0);
        items += itemLine("itm_large_bag_of_gilded_plate_and_chain_harness", "Gilded_Plate_and_Chain_Harness_of_the_Northern_Vale", 13, 0);
        mini.writeItems(items);
        mini.writeModifiers("imod_plain %s 1.000000 1.000000\nimod_tempered Tempered_%s 1.500000 1.000000\n"
                            "imod_cracked Cracked_%s 0.500000 1.000000\nimod_thick Thick_%s 1.200000 1.000000\n");
        mini.writeLanguageFile("de", "item_kinds.csv", "itm_long_sword|Langschwert\n");
        mini.writeLanguageFile("de", "item_modifiers.csv", "imod_cracked|Rissiges %s\n");
        mini.writeLanguageFile("de", "troops.csv", "trp_3|Bogenschütze\n");

        SaveBuilder save;
        for (int slot : {1, 2, 3, 6, 7}) save.slot(slot, {.item = -1, .aux = 0, .modifier = 0});
        save.slot(0, {.item = 1, .modifier = 1})   // fits, modifier taken
            .slot(4, {.item = 3, .modifier = 0})   // a horse on the head
            .slot(5, {.item = 4, .modifier = 0})
            .slot(8, {.item = 1, .modifier = 3});  // a sword on the horse, with a modifier it does not take
        save.stacks({{3, 10}, {7, 25}}).terminator(1000);
        mini.writeSave("sg00.sav", save.build());

        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        boxes.clear();
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
        clickEntry(form.Sav_List, "sg00.sav");
        click(form.Button_Load);
        form.PageControl1->setCurrentWidget(form.TabSheet1);
    }

    std::vector<int> shownRows(const QListWidget* list) const
    {
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (!list->isRowHidden(i)) rows.push_back(i);
        return rows;
    }

};

TEST_F(FindItemsTest, TheFilterHidesRowsAndKeepsRowIAsEntryI)
{
    QTest::keySequence(&form, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(form.FilterEdit->hasFocus());
    QTest::keyClicks(form.FilterEdit, "SWORD");
    EXPECT_EQ(shownRows(form.ListBox_Item), (std::vector<int> {1}));
    EXPECT_EQ(form.ListBox_Item->count(), 5) << "rows are hidden, never removed";
    EXPECT_EQ(form.ListBox_Item->item(1)->text(), "Long Sword");
    EXPECT_EQ(shownRows(form.ListBox_itemmodifer).size(), 4u) << "no modifier matches, so all stay to choose from";

    // The same text filters the modifier and troop lists; an id matches too.
    form.FilterEdit->setText(QStringLiteral("imod_t"));
    EXPECT_EQ(shownRows(form.ListBox_itemmodifer), (std::vector<int> {1, 3}));
    form.FilterEdit->setText(QStringLiteral("troop_1"));
    EXPECT_EQ(shownRows(form.TrpList), (std::vector<int> {1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // A choice made in a filtered list is the entry of that row.
    form.FilterEdit->setText(QStringLiteral("pony"));
    clickRow(form.ListBox_Item, 3);
    click(form.Button_horse);
    EXPECT_EQ(state.document.slotItem(8), 3);

    // Esc in the filter clears it and every row shows again.
    form.FilterEdit->setFocus();
    QTest::keyClick(form.FilterEdit, Qt::Key_Escape);
    EXPECT_EQ(form.FilterEdit->text(), "");
    EXPECT_EQ(shownRows(form.ListBox_Item).size(), 5u);
}

TEST_F(FindItemsTest, TheFilterFindsTranslatedNames)
{
    clickEntry(form.Lan_List, "[de]");
    click(form.Button_Language);
    form.FilterEdit->setText(QString::fromUtf8("langschw"));
    EXPECT_EQ(shownRows(form.ListBox_Item), (std::vector<int> {1}));
    form.FilterEdit->setText(QString::fromUtf8("BOGENSCHÜTZE"));
    EXPECT_EQ(shownRows(form.TrpList).size(), 20u) << "letters beyond ASCII match in their own case only";
    form.FilterEdit->setText(QString::fromUtf8("schütze"));
    EXPECT_EQ(shownRows(form.TrpList), (std::vector<int> {3}));
}

TEST_F(FindItemsTest, TheKindChoiceListsOneKindOrWhatFitsTheSlotClickedLast)
{
    form.KindChoice->setCurrentText(QStringLiteral("Horses"));
    EXPECT_EQ(shownRows(form.ListBox_Item), (std::vector<int> {3}));
    form.KindChoice->setCurrentText(QStringLiteral("Armour"));
    EXPECT_EQ(shownRows(form.ListBox_Item), (std::vector<int> {2, 4}));

    form.KindChoice->setCurrentText(QStringLiteral("Fits the slot clicked last"));
    click(form.Button_head);  // no item chosen: nothing changes, but the slot is remembered
    // Item 0 has no known kind, so nothing says it does not fit.
    EXPECT_EQ(shownRows(form.ListBox_Item), (std::vector<int> {0, 2}));
}

TEST_F(FindItemsTest, ModifiersTheItemDoesNotTakeAreGreyedButChoosable)
{
    clickRow(form.ListBox_Item, 1);  // Long_Sword takes modifiers 1 and 2
    const QColor normal = form.ListBox_itemmodifer->palette().color(QPalette::Text);
    EXPECT_EQ(form.ListBox_itemmodifer->item(0)->foreground().color(), normal) << "plain fits every item";
    EXPECT_EQ(form.ListBox_itemmodifer->item(1)->foreground().color(), normal);
    EXPECT_EQ(form.ListBox_itemmodifer->item(2)->foreground().color(), normal);
    EXPECT_NE(form.ListBox_itemmodifer->item(3)->foreground().color(), normal);

    clickRow(form.ListBox_Item, 2);  // Nasal_Helm takes modifier 3 only
    EXPECT_NE(form.ListBox_itemmodifer->item(1)->foreground().color(), normal);
    EXPECT_EQ(form.ListBox_itemmodifer->item(3)->foreground().color(), normal);

    // The list shows modifiers by name without the placeholder.
    EXPECT_EQ(form.ListBox_itemmodifer->item(0)->text(), "plain");
    EXPECT_EQ(form.ListBox_itemmodifer->item(2)->text(), "Cracked");
}

TEST_F(FindItemsTest, MisfitsAreMarkedAndTold)
{
    EXPECT_FALSE(form.Button_weapon1->misfit());
    EXPECT_TRUE(form.Button_head->misfit());
    EXPECT_TRUE(form.Button_horse->misfit());
    EXPECT_FALSE(form.Button_body->misfit());
    EXPECT_NE(form.Button_head->toolTip().toStdString().find("Hill Pony is a horse, not head armour"), std::string::npos)
        << form.Button_head->toolTip().toStdString();
    EXPECT_NE(form.Button_horse->toolTip().toStdString().find("Long Sword does not take the modifier Thick"),
              std::string::npos)
        << form.Button_horse->toolTip().toStdString();

    // Names as the game shows them.
    EXPECT_EQ(form.Button_weapon1->text(), "Tempered Long Sword");
    EXPECT_EQ(form.Button_head->text(), "Hill Pony");
    EXPECT_EQ(form.Button_weapon2->text(), "(empty)");

    // The window still lets the user put any item anywhere, and says what is odd about it.
    clickRow(form.ListBox_Item, 3);
    click(form.Button_body);
    EXPECT_EQ(state.document.slotItem(5), 3);
    EXPECT_TRUE(form.Button_body->misfit());
    EXPECT_NE(status().find("Hill Pony is a horse, not body armour"), std::string::npos) << status();

    // Putting a fitting item there clears the mark.
    clickRow(form.ListBox_Item, 2);
    clickRow(form.ListBox_itemmodifer, 3);
    click(form.Button_head);
    EXPECT_FALSE(form.Button_head->misfit());
    EXPECT_EQ(form.Button_head->text(), "Thick Nasal Helm");
}

TEST_F(FindItemsTest, ALongCaptionShrinksToShowWholeWords)
{
    SlotLabel* body = form.Button_body;
    EXPECT_EQ(body->text(), "Gilded Plate and Chain Harness of the Northern Vale");
    EXPECT_LT(body->captionPixelSize(), form.Button_weapon1->captionPixelSize());
    EXPECT_GE(body->captionPixelSize(), 8);
}

TEST_F(FindItemsTest, APartyRowKeepsItsCountWhenTheNameIsLong)
{
    std::string troops = "troopsfile version 2\n2\n";
    for (const char* entry : {"trp_a Short", "trp_b Captain_of_the_Guard_of_the_Northern_Marches_and_the_Vale"})
        troops += std::string(entry) + " x 0 0\n0\n0\n0\n0\n0\n0\n";
    mini.writeTroops(troops);
    SaveBuilder save;
    save.stacks({{0, 7}, {1, 123}}).terminator(1000);
    mini.writeSave("sg01.sav", save.build());
    EditorState fresh;
    TMainForm window(fresh);
    window.show();
    clickEntry(window.Mod_List, "[Vale]");
    click(window.Button_ModSelect);
    clickEntry(window.Sav_List, "sg01.sav");
    click(window.Button_Load);

    ASSERT_EQ(window.Inparty_trp_list->count(), 2);
    EXPECT_EQ(window.Inparty_trp_list->item(0)->text(), "Short*7");
    const QString longRow = window.Inparty_trp_list->item(1)->text();
    EXPECT_TRUE(longRow.endsWith("*123")) << longRow.toStdString();
    EXPECT_TRUE(longRow.startsWith("Captain")) << longRow.toStdString();
    EXPECT_LE(window.Inparty_trp_list->fontMetrics().horizontalAdvance(longRow), window.Inparty_trp_list->viewport()->width());
    EXPECT_EQ(window.Inparty_trp_list->item(1)->toolTip(), "Captain of the Guard of the Northern Marches and the Vale*123");
}

TEST_F(FindItemsTest, RowTooltipsTellTheFacts)
{
    // The tooltip of an item row is made when asked; the slot's carries the facts too.
    const std::string tip = form.Button_weapon1->toolTip().toStdString();
    EXPECT_NE(tip.find("One-handed weapon"), std::string::npos) << tip;
    EXPECT_NE(tip.find("150"), std::string::npos) << "the price times the modifier's factor: " << tip;
}

TEST_F(FindItemsTest, CatalogueRowsTellTheirIdAndFactsWhenPointedAt)
{
    clickRow(form.ListBox_Item, 1);         // Long_Sword takes modifiers 1 and 2
    clickRow(form.ListBox_itemmodifer, 1);  // Tempered: the price times 1.5
    struct Case {
        QListWidget* list;
        int row;
        std::vector<std::string> parts;  // each shown in the row's tooltip
    };
    const Case cases[] = {
        {form.ListBox_Item, 1, {"Long Sword\n", "itm_long_sword", "150"}},
        {form.ListBox_itemmodifer, 3, {"Thick\n", "imod_thick", "Price x 1.2", "Long Sword does not take it"}},
        {form.TrpList, 3, {"Troop 3\n", "trp_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        form.PageControl1->setCurrentWidget(c.list->parentWidget());
        QListWidgetItem* item = c.list->item(c.row);
        ASSERT_NE(item, nullptr);
        c.list->scrollToItem(item);
        const QPoint at = c.list->visualItemRect(item).center();
        QHelpEvent pointedAt(QEvent::ToolTip, at, c.list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(c.list->viewport(), &pointedAt);
        const std::string tip = QToolTip::text().toStdString();
        for (const std::string& part : c.parts) EXPECT_NE(tip.find(part), std::string::npos) << part << " in: " << tip;
    }
}

}  // namespace
}  // namespace dv
