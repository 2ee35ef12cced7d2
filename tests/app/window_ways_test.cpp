// The window a player meets: room to read when it is enlarged, every slot named, names as the
// game shows them, the menu and its shortcuts, every way out of a failure (another module, a
// file changed on disk), saves opened by path or dropped, and the keyboard's paths to every
// edit. All on the real window with real files in a temporary game folder.
#include "app/changed_question.h"
#include "app/equipment_page.h"
#include "app/main_form.h"
#include "app/party_page.h"
#include "app/slot_label.h"
#include "platform/program_version.h"
#include "support/gui_test_support.h"
#include "support/save_builder.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QUndoStack>
#include <QUrl>

#include <chrono>
#include <thread>

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::clickRow;
using test::ChangedQuestionRecorder;
using test::SaveBuilder;
namespace fs = std::filesystem;

// Positions in the catalogues that SetUp writes. A position is also the number a save stores and
// the row in the item or troop list, so the tests use these constants for all three.
constexpr int kGreatHelm = 5;
constexpr int kLongNamedItem = 6;
constexpr int kManAtArms = 3;
constexpr int kLongNamedTroop = 4;
// Its length matters to two tests: it must be too long for a party row at the design size, yet fit
// whole once the window is 480 pixels wider.
const char* const kLongTroopName = "Knight_of_the_Northern_Vale_and_the_Seven_Marches";

// Slots 0..8 hold items 1..9; stacks: troop 3 * 10, the long-named troop * 25, troop 7 * 5.
SaveBuilder waysSave()
{
    // Returned as a builder and not as bytes, so that a test can change a slot before building and
    // get a save that differs in that slot alone.
    SaveBuilder save;
    // Item k + 1 makes each slot's content tell which slot it is, and keeps item 0, named no_item,
    // out of the slots. Slot 4, the head, therefore holds item 5, the great helm.
    for (int k = 0; k < 10; ++k) save.slot(k, {.item = k + 1, .modifier = 0});
    save.stacks({{kManAtArms, 10}, {kLongNamedTroop, 25}, {7, 5}}).terminator(1000);
    return save;
}

// Fixture with the window shown and active but no module chosen, so a test can begin at any step.
// Most tests go on with chooseAndLoad(), and those about modules, paths and folders take the
// earlier steps themselves.
class WindowWaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Catalogues, captions and save are written before the window is shown and a module
        // chosen, so that the window finds them in place when it reads them.
        std::vector<test::CatalogueEntry> items = test::numberedEntries("itm_", "Item_", test::MiniGame::kItems);
        items[0].name = "no_item";
        items[kGreatHelm].name = "Reinforced_Great_Helm";
        items[kLongNamedItem].name = "Gilded_Plate_and_Chain_Harness_of_the_Vale";
        mini.writeItems(test::itemCatalogue(items));
        std::vector<test::CatalogueEntry> troops = test::numberedEntries("trp_", "Troop_", test::MiniGame::kTroops);
        troops[kManAtArms].name = "Swadian_Man_at_Arms";
        troops[kLongNamedTroop].name = kLongTroopName;
        mini.writeTroops(test::troopCatalogue(troops));
        game.makeFile("EditorUI.csv", "Button_Load|Load\nSlotCaption_head|Helmet\nButton_horse|Mount\n");
        original = waysSave().build();
        mini.writeSave("sg00.sav", original);

        form.show();
        form.activateWindow();
        // Key presses and focus changes need an active window. If it does not become active, the
        // fatal failure here keeps the test body from running, instead of letting every keyboard
        // check fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Drops anything recorded while the window came up, so that a test's count of boxes covers
        // its own actions.
        boxes.clear();
    }

    // Needs the module button to be enabled, which it no longer is once a module has been read.
    // Success is not checked here.
    void chooseModule()
    {
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
    }
    void chooseAndLoad()
    {
        chooseModule();
        clickEntry(form.Sav_List, "sg00.sav");
        click(form.Button_Load);
        // On failure this leaves the helper and not the test, so later checks may fail as well;
        // the status line printed here gives the first cause.
        ASSERT_TRUE(state.document.loaded()) << status();
    }
    // Chooses item `item` and clicks slot `slot`'s label.
    void putIntoSlot(int slot, int item)
    {
        // The equipment page is brought to the front first because the item list and the slot
        // labels are on it. The row clicked is the item's number, and a save must be loaded
        // already.
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        clickRow(form.ListBox_Item, item);
        click(form.slotLabel(slot));
    }
    // The save on disk as a document reads it.
    SaveDocument onDisk() const
    {
        // A separate document reads the file, so the result shows what was written and not what
        // the window holds in memory. The check is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        SaveDocument document;
        EXPECT_TRUE(document.load((mini.saveFolder() / "sg00.sav").string(),
                                  {test::MiniGame::kItems, test::MiniGame::kModifiers, test::MiniGame::kTroops}));
        return document;
    }
    // The game writes the save again meanwhile, with head item `head`.
    void gameRewritesHead(int head)
    {
        // The pause sets this write's file time apart from the moment the window read the save.
        // The new save differs from the original in slot 4 alone, so slot 0 still holds item 1 and
        // an edit there does not clash with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SaveBuilder newer = waysSave();
        newer.slot(4, {.item = head, .modifier = 0});
        test::writeFile(mini.saveFolder() / "sg00.sav", newer.build());
    }
    std::string status() const { return form.StatusLine->text().toStdString(); }
    // The filter hides rows and does not remove them, so the indexes returned are still item or
    // troop numbers.
    std::vector<int> shownRows(const QListWidget* list) const
    {
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (!list->isRowHidden(i)) rows.push_back(i);
        return rows;
    }

    // The order of these members matters. They are built from the top and destroyed from the
    // bottom: the form goes before the state it refers to, and both go before the folders. The box
    // recorder is built before the form, so it is in place while the form is constructed.
    test::GameFolder game;
    test::MiniGame mini{game};
    test::ErrorBoxRecorder boxes;
    // A documents folder besides the game's. It outlives the window: Windows removes no
    // folder while the window watches it.
    test::TempFolder elsewhere;
    EditorState state;
    TMainForm form{state};
    std::string original;
};

// Whether `control` lies whole inside the window's client area.
bool insideClient(const TMainForm& form, const QWidget* control)
{
    // The control may sit inside other widgets, so its corner is first mapped into the client
    // area's coordinates; contains() then wants the whole rectangle inside, not just a part.
    const QRect place(control->mapTo(form.Client, QPoint(0, 0)), control->size());
    return form.Client->rect().contains(place);
}

// Measures the design layout, enlarges the window, checks who got the extra room, then shrinks it
// again and expects the first measurements back exactly.
TEST_F(WindowWaysTest, AnEnlargedWindowGivesTheListsPageAndSlotGapsTheRoom)
{
    chooseAndLoad();
    const QSize designClient = form.Client->size();
    const auto placeOf = [](const QWidget* control) { return control->geometry(); };
    const QRect page = placeOf(form.PageControl1);
    const QRect items = placeOf(form.ListBox_Item);
    const QRect troops = placeOf(form.TrpList);
    const QRect saves = placeOf(form.Sav_List);
    // QRect::right() and bottom() give the last pixel inside, so these gaps count one more than
    // the empty pixels between the labels. The same sums are used after enlarging, so the
    // comparison is not affected.
    const int columnGap = form.Button_head->x() - placeOf(form.Button_hand).right();
    const int rowGap = form.Button_body->y() - placeOf(form.Button_head).bottom();

    form.resize(form.width() + 480, form.height() + 464);
    // Lets the pending layout work run before anything is measured.
    QCoreApplication::processEvents();
    const QSize extra = form.Client->size() - designClient;
    // The client area must gain exactly what the window gained; the checks below compare against
    // this difference and would mean nothing otherwise.
    ASSERT_EQ(extra, QSize(480, 464));
    EXPECT_EQ(placeOf(form.PageControl1).size(), page.size() + extra);
    EXPECT_GT(form.ListBox_Item->width(), items.width());
    // More than 400 of the 464 new pixels of height must reach the item list, so it is not enough
    // for the page around it to grow.
    EXPECT_GT(form.ListBox_Item->height(), items.height() + 400);
    EXPECT_GT(form.TrpList->width(), troops.width());
    EXPECT_GT(form.Sav_List->height(), saves.height());
    EXPECT_GT(form.Button_head->x() - placeOf(form.Button_hand).right(), columnGap);
    EXPECT_GT(form.Button_body->y() - placeOf(form.Button_head).bottom(), rowGap);
    for (QWidget* control : form.Client->findChildren<QWidget*>()) {
        // Skips what the current page does not show, and children without an object name, such as
        // the inner parts of Qt's own widgets.
        if (!control->isVisibleTo(form.Client) || control->objectName().isEmpty()) continue;
        // Inside this loop, page is the control's parent and hides the rectangle of the same name
        // above. Controls whose parent is neither an editor page nor the client area are left
        // unchecked.
        const QWidget* page = control->parentWidget();
        // A control on a page lies inside that page; the pages share one area.
        if (auto* editorPage = dynamic_cast<const EditorPage*>(page)) {
            EXPECT_TRUE(editorPage->rect().contains(control->geometry())) << control->objectName().toStdString();
        } else if (page == form.Client) {
            EXPECT_TRUE(insideClient(form, control)) << control->objectName().toStdString();
        }
    }
    // Enlarged, the long troop name shows whole in its party row; the chosen stack stays chosen.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    // The window is made 10 pixels wider and then narrower again, because a new width means
    // fitting the party rows anew, and that must not lose the chosen stack.
    clickRow(form.Inparty_trp_list, 2);
    form.resize(form.width() + 10, form.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Inparty_trp_list->currentRow(), 2);
    form.resize(form.width() - 10, form.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.Inparty_trp_list->item(1)->text().startsWith(QStringLiteral("Knight of the Northern Vale and the Seven Marches*25")))
        << form.Inparty_trp_list->item(1)->text().toStdString();

    // Back at the design size, every control is where it was designed; smaller is not possible.
    form.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Client->size(), designClient);
    EXPECT_EQ(placeOf(form.PageControl1), page);
    EXPECT_EQ(placeOf(form.ListBox_Item), items);
    EXPECT_EQ(placeOf(form.TrpList), troops);
    EXPECT_EQ(placeOf(form.Sav_List), saves);
}

TEST_F(WindowWaysTest, ALongNameGivesWayAtItsEndWithTheWholeNameInTheTooltip)
{
    chooseAndLoad();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    const QString row = form.Inparty_trp_list->item(1)->text();
    EXPECT_TRUE(row.startsWith(QStringLiteral("Knight of the"))) << row.toStdString();
    // The ellipsis stands before the count: the name is shortened and *25 stays readable.
    EXPECT_TRUE(row.endsWith(QStringLiteral("\u2026*25"))) << row.toStdString();
    EXPECT_TRUE(form.Inparty_trp_list->item(1)->toolTip().startsWith(
        QStringLiteral("Knight of the Northern Vale and the Seven Marches*25")));
    // These two lists keep the whole name as the item's text and let Qt shorten it when painting,
    // while a party row has the shortened name in its text, since the count must follow it.
    EXPECT_EQ(form.TrpList->textElideMode(), Qt::ElideRight);
    EXPECT_EQ(form.ListBox_Item->textElideMode(), Qt::ElideRight);
}

TEST_F(WindowWaysTest, EverySlotIsNamedAboveItsLabelFromTheCaptionsFile)
{
    chooseAndLoad();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    QCoreApplication::processEvents();
    // The captions file names the head itself and the horse through its label's key; the
    // others keep their English names.
    const std::pair<int, const char*> expected[] = {{0, "Weapon 1"}, {3, "Weapon 4"}, {4, "Helmet"},
                                                    {5, "Body"},     {7, "Hands"},    {8, "Mount"}};
    for (const auto& [slot, name] : expected) {
        SCOPED_TRACE(name);
        // The caption is a widget of its own above the slot's label, so it can name the slot while
        // the label goes on showing the item.
        const QLabel* caption = form.TabSheet1->slotCaption(slot);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text().toStdString(), name);
        EXPECT_TRUE(caption->isVisible());
        const QRect label = form.slotLabel(slot)->geometry();
        EXPECT_LE(caption->geometry().bottom(), label.top() - 1 + 1);
        EXPECT_GE(caption->geometry().top(), 0);
        // The label itself still shows what the slot holds: item slot + 1.
        EXPECT_EQ(form.slotLabel(slot)->text(), form.ListBox_Item->item(slot + 1)->text());
    }
    // No caption overlaps another slot's label.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot)
        for (int other = 0; other < kEquipmentSlotCount; ++other)
            EXPECT_FALSE(form.TabSheet1->slotCaption(slot)->geometry().intersects(form.slotLabel(other)->geometry()))
                << slot << " over " << other;
}

TEST_F(WindowWaysTest, NamesShowAsTheGameShowsThemAndTheFilterTakesSpaces)
{
    chooseAndLoad();
    EXPECT_EQ(form.ListBox_Item->item(kGreatHelm)->text(), "Reinforced Great Helm");
    EXPECT_EQ(form.TrpList->item(kManAtArms)->text(), "Swadian Man at Arms");
    EXPECT_TRUE(form.Inparty_trp_list->item(0)->toolTip().startsWith("Swadian Man at Arms*10"));
    EXPECT_TRUE(form.Inparty_trp_list->item(0)->text().startsWith("Swadian Man"));
    EXPECT_EQ(form.slotLabel(4)->text(), "Reinforced Great Helm");

    // An empty vector means that list is not checked for the case, not that it must show no rows.
    // The first two cases show that capitals do not matter and that a space and an underscore
    // match alike.
    const struct {
        const char* typed;
        std::vector<int> items;
        std::vector<int> troops;
    } cases[] = {
        {"great helm", {kGreatHelm}, {}},
        {"GREAT_HELM", {kGreatHelm}, {}},
        {"man at", {}, {kManAtArms}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form.FilterEdit->setText(QString::fromLatin1(c.typed));
        if (!c.items.empty()) {
            EXPECT_EQ(shownRows(form.ListBox_Item), c.items);
        }
        if (!c.troops.empty()) {
            EXPECT_EQ(shownRows(form.TrpList), c.troops);
        }
    }
    // Brings back the hidden rows before the troop list is clicked again.
    form.FilterEdit->clear();

    // The status line tells an edit with the shown names too.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    clickRow(form.Inparty_trp_list, 2);
    clickRow(form.TrpList, kManAtArms);
    click(form.Button_Trp_inject);
    // Stack 2 held 5 of troop 7. The slider has not been touched, so the inserted count is 1, and
    // the message gives both the new content and the old.
    EXPECT_NE(status().find("stack 2: Swadian Man at Arms*1 (was Troop 7*5)"), std::string::npos) << status();
}

TEST_F(WindowWaysTest, TheMenuHoldsEveryJobWithItsShortcut)
{
    // An empty key is checked too: the action must then have no shortcut.
    const struct {
        const char* menu;
        const char* action;
        QKeySequence key;
    } expected[] = {
        {"FileMenu", "OpenGameAction", {}},
        {"FileMenu", "DocumentsAction", {}},
        {"FileMenu", "OpenSaveAction", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"FileMenu", "SaveAction", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"FileMenu", "ReloadSavesAction", QKeySequence(Qt::Key_F5)},
        {"FileMenu", "RestoreBackupAction", {}},
        {"FileMenu", "QuitAction", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"EditMenu", "UndoAction", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"EditMenu", "RedoAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"EditMenu", "FindAction", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"ModuleMenu", "AnotherModuleAction", {}},
        {"HelpMenu", "KeysAction", QKeySequence(Qt::Key_F1)},
        {"HelpMenu", "AboutAction", {}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.action);
        auto* menu = form.MenuBar->findChild<QMenu*>(QString::fromLatin1(e.menu));
        ASSERT_NE(menu, nullptr);
        auto* action = form.findChild<QAction*>(QString::fromLatin1(e.action));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(menu->actions().contains(action));
        EXPECT_EQ(action->shortcut(), e.key);
    }
    // A submenu appears in its parent menu through its menuAction(), so that is what is looked for
    // here, not the menu itself.
    auto* recent = form.findChild<QMenu*>(QStringLiteral("RecentMenu"));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(form.FileMenu->actions().contains(recent->menuAction()));
}

TEST_F(WindowWaysTest, ShortcutsSaveFindUndoReloadAndQuit)
{
    chooseAndLoad();
    putIntoSlot(0, 12);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.document.slotItem(0), 1);
    // Redo by Ctrl+Y, although the menu shows Ctrl+Shift+Z for it: both keys have to work.
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(state.document.slotItem(0), 12);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(onDisk().slotItem(0), 12) << status();

    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(form.FilterEdit->hasFocus());

    // A save that appears in the folder is listed once F5 is pressed (or the watcher saw it).
    mini.writeSave("sg03.sav", original);
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string>{"sg00.sav", "sg03.sav"}));
    // The recent saves name the one loaded.
    ASSERT_FALSE(form.recentSaves().empty());
    EXPECT_EQ(fs::path(form.recentSaves().front()).filename(), "sg00.sav");

    // Comes last because it closes the window. The edit was saved above, so no question about
    // unsaved edits stands in the way.
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowWaysTest, TheSaveListFollowsItsFolder)
{
    chooseModule();
    ASSERT_EQ(form.SaveWatcher->directories().size(), 1);
    mini.writeSave("sg04.sav", original);
    // The list is not reread here. The watcher's notice arrives through the event loop, which this
    // macro keeps running until the count fits or 5 seconds have passed. The count goes from 1 to
    // 2 with the new file and back to 1 once sg00.sav is removed.
    QTRY_COMPARE_WITH_TIMEOUT(form.Sav_List->count(), 2, 5000);
    fs::remove(mini.saveFolder() / "sg00.sav");
    QTRY_COMPARE_WITH_TIMEOUT(form.Sav_List->count(), 1, 5000);
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string>{"sg04.sav"}));
}

TEST_F(WindowWaysTest, HelpShowsTheKeysAndAboutWithoutHoldingTheWindow)
{
    // Both triggers must return while their boxes are still open; a box that waited for its answer
    // would hold the test at this line.
    form.findChild<QAction*>(QStringLiteral("KeysAction"))->trigger();
    form.findChild<QAction*>(QStringLiteral("AboutAction"))->trigger();
    auto* keys = form.findChild<QMessageBox*>(QStringLiteral("KeysBox"));
    auto* about = form.findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(keys->isModal());
    EXPECT_NE(keys->text().indexOf(QStringLiteral("Ctrl+S")), -1);
    EXPECT_NE(keys->text().indexOf(QStringLiteral("Delete")), -1);
    EXPECT_NE(about->text().indexOf(QString::fromLatin1(std::string(programVersion()).c_str())), -1);
    EXPECT_NE(about->text().indexOf(QStringLiteral("MIT License")), -1);
    keys->close();
    about->close();
}

TEST_F(WindowWaysTest, AnotherModuleCanBeChosenAfterAFailedOneAndFromTheMenu)
{
    // An empty folder is enough to be listed as a module, and choosing it fails at a missing file,
    // which the status line must name.
    game.makeFolder("Modules/Broken");
    form.Mod_List->reread();
    clickEntry(form.Mod_List, "[Broken]");
    click(form.Button_ModSelect);
    EXPECT_NE(status().find("not read"), std::string::npos) << status();
    EXPECT_NE(status().find("item_kinds1.txt"), std::string::npos) << status();
    ASSERT_TRUE(form.Button_ModSelect->isEnabled()) << "a failed module can be chosen again";

    chooseModule();
    EXPECT_EQ(state.ModName, "Vale");
    EXPECT_EQ(form.TrpList->count(), test::MiniGame::kTroops);
    EXPECT_FALSE(form.Button_ModSelect->isEnabled());
    clickEntry(form.Sav_List, "sg00.sav");
    click(form.Button_Load);
    putIntoSlot(0, 12);

    // The Module menu lets the player choose again, after asking about the unsaved edit.
    QAction* another = form.findChild<QAction*>(QStringLiteral("AnotherModuleAction"));
    {
        // The block ends this recorder before the next one, with the other answer, is made. Cancel
        // must leave the module chosen, which the disabled button shows.
        test::UnsavedQuestionRecorder questions(UnsavedChoice::Cancel);
        another->trigger();
        EXPECT_EQ(questions.questions().size(), 1u);
        EXPECT_FALSE(form.Button_ModSelect->isEnabled());
    }
    test::UnsavedQuestionRecorder questions(UnsavedChoice::Discard);
    another->trigger();
    ASSERT_TRUE(form.Button_ModSelect->isEnabled());
    clickEntry(form.Mod_List, "[Broken]");
    click(form.Button_ModSelect);
    // Broken cannot be read, yet the save loaded under Vale is gone all the same: its item and
    // troop numbers belong to Vale's catalogues.
    EXPECT_FALSE(state.document.loaded()) << "a save of another module is not kept";
    EXPECT_FALSE(form.Button_Save->isEnabled());
    EXPECT_EQ(onDisk().slotItem(0), 1) << "discarded, not written";
}

TEST_F(WindowWaysTest, ASaveChangedOnDiskIsReloadedWithTheEditsThatStillApply)
{
    chooseAndLoad();
    putIntoSlot(0, 12);  // the game leaves slot 0 alone
    putIntoSlot(4, 13);  // the game puts another helmet on the head
    gameRewritesHead(17);
    const std::string newer = test::readFile(mini.saveFolder() / "sg00.sav");

    // Slot 0 held item 1 both when it was edited and in the newer file, so the edit to 12 is made
    // again. The head held item 5 when edited and now holds 17, so the edit to 13 is dropped and
    // named in the box.
    ChangedQuestionRecorder questions(ChangedChoice::ReloadAndReapply);
    click(form.Button_Save);
    ASSERT_EQ(questions.questions().size(), 1u);
    EXPECT_NE(questions.questions()[0].find("changed on disk"), std::string::npos) << questions.questions()[0];
    EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), newer) << "nothing written until the player saves";
    EXPECT_EQ(state.document.slotItem(0), 12);
    EXPECT_EQ(state.document.slotItem(4), 17);
    // The reapplied edit is on the undo stack, so it still counts as unsaved and can be undone.
    EXPECT_EQ(form.Edits->count(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("1 of 2 edits"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_NE(boxes.boxes()[0].text.find("head: Item 13"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_EQ(form.slotLabel(4)->text(), "Item 17");

    click(form.Button_Save);
    // The count stays at 1: after the reload the window knows the file as it is on disk, so the
    // second save goes through without a question.
    EXPECT_EQ(questions.questions().size(), 1u);
    const SaveDocument saved = onDisk();
    EXPECT_EQ(saved.slotItem(0), 12);
    EXPECT_EQ(saved.slotItem(4), 17);
}

TEST_F(WindowWaysTest, ASaveChangedOnDiskCanBeOverwrittenAfterABackupOrLeftAlone)
{
    chooseAndLoad();
    putIntoSlot(0, 12);
    putIntoSlot(4, 13);
    gameRewritesHead(17);
    const std::string newer = test::readFile(mini.saveFolder() / "sg00.sav");
    {
        ChangedQuestionRecorder questions(ChangedChoice::Cancel);
        click(form.Button_Save);
        EXPECT_EQ(questions.questions().size(), 1u);
        EXPECT_EQ(test::readFile(mini.saveFolder() / "sg00.sav"), newer);
        EXPECT_EQ(form.Edits->count(), 2) << "the edits are still there";
        // A cancelled save leaves no backup behind either.
        EXPECT_TRUE(mini.othersInSaveFolder("sg00.sav").empty());
    }
    // Overwriting writes the window's whole document, so the head becomes 13 and the game's 17
    // survives in the backup alone.
    ChangedQuestionRecorder questions(ChangedChoice::Overwrite);
    click(form.Button_Save);
    const SaveDocument saved = onDisk();
    EXPECT_EQ(saved.slotItem(0), 12);
    EXPECT_EQ(saved.slotItem(4), 13);
    const std::vector<std::string> others = mini.othersInSaveFolder("sg00.sav");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(test::readFile(mini.saveFolder() / others[0]), newer) << "the backup holds what the game wrote";
    EXPECT_NE(status().find("Saved sg00.sav"), std::string::npos) << status();
}

TEST_F(WindowWaysTest, ASaveOpensByItsPathOrDroppedWithItsModuleFromItsFolder)
{
    // No module has been chosen yet; the window takes Vale from the name of the folder the save
    // lies in.
    form.openSave((mini.saveFolder() / "sg00.sav").string());
    EXPECT_EQ(state.ModName, "Vale");
    ASSERT_TRUE(state.document.loaded()) << status();
    EXPECT_EQ(form.Sav_List->currentItem()->text(), "sg00.sav");

    // Dropped on the window: a copy of the save in another documents folder.
    const fs::path other = elsewhere.path() / "Dremvale Savegames" / "Vale";
    fs::create_directories(other);
    SaveBuilder different = waysSave();
    // Item 17 in slot 0 tells the dropped save from the open one, which has item 1 there.
    different.slot(0, {.item = 17, .modifier = 0});
    test::writeFile(other / "sg09.sav", different.build());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((other / "sg09.sav").string()))});
    // The events are sent by hand, so nothing ties the drop to the answer given here, and each is
    // checked for itself. sendEvent delivers at once, which lets the mime data and the events live
    // on the stack.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    EXPECT_EQ(state.document.slotItem(0), 17) << status();
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string>{"sg09.sav"})) << "the documents folder is the drop's";

    // Something that is not a save is not taken.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The event starts out refused, so that an accepted one could come from the window alone.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(&form, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(WindowWaysTest, LoadWithNothingChosenAndAnotherDocumentsFolder)
{
    chooseModule();
    form.Sav_List->clearSelection();
    // In Qt the selection and the current row are separate things, so both are cleared to leave
    // nothing chosen.
    form.Sav_List->setCurrentRow(-1);
    click(form.Button_Load);
    EXPECT_FALSE(state.document.loaded());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_NE(status().find("Choose a save"), std::string::npos) << status();

    fs::create_directories(elsewhere.path() / "Dremvale Savegames" / "Vale");
    test::writeFile(elsewhere.path() / "Dremvale Savegames" / "Vale" / "sg07.sav", original);
    // The module stays chosen: the list goes straight to that module's folder under the new
    // documents folder, and a save can be loaded from there without choosing again.
    form.useDocumentsFolder(elsewhere.path().string());
    EXPECT_EQ(form.Sav_List->entries(), (std::vector<std::string>{"sg07.sav"}));
    clickEntry(form.Sav_List, "sg07.sav");
    click(form.Button_Load);
    EXPECT_TRUE(state.document.loaded()) << status();
}

TEST_F(WindowWaysTest, TheKeyboardReachesEverySlotAndStack)
{
    chooseAndLoad();
    // Tab goes from the two lists of the equipment page to the slot labels, in slot order.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ListBox_itemmodifer->setFocus(Qt::TabFocusReason);
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
        // The key goes to whichever widget has the focus now, so each Tab starts from the label
        // the last one reached, and one wrong stop shows in the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.slotLabel(slot)) << "slot " << slot;
    }

    clickRow(form.ListBox_Item, 14);
    form.Button_head->setFocus();
    QTest::keyClick(form.Button_head, Qt::Key_Return);
    EXPECT_EQ(state.document.slotItem(4), 14);
    QTest::keyClick(form.Button_head, Qt::Key_Delete);
    // An emptied slot reads as -1, not as item 0.
    EXPECT_EQ(state.document.slotItem(4), -1);
    clickRow(form.ListBox_Item, 15);
    form.Button_body->setFocus();
    QTest::keyClick(form.Button_body, Qt::Key_Space);
    EXPECT_EQ(state.document.slotItem(5), 15);
    // Enter in the item list: into the slot used last.
    clickRow(form.ListBox_Item, 16);
    // The item list has no slot of its own to fill. The body, slot 5, was filled just before, so
    // item 16 goes there and not to the head.
    QTest::keyClick(form.ListBox_Item, Qt::Key_Return);
    EXPECT_EQ(state.document.slotItem(5), 16);

    // Enter in the troop list: into the chosen stack.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    clickRow(form.Inparty_trp_list, 2);
    clickRow(form.TrpList, 11);
    form.TrpList->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form.TrpList, Qt::Key_Return);
    EXPECT_EQ(state.document.stackTroop(2), 11);
}

TEST_F(WindowWaysTest, TheSpinBoxGivesTheExactCountInStepWithTheSlider)
{
    chooseAndLoad();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    QSpinBox* spin = form.TabSheet2->TrpcountSpin;
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 500);
    form.TrpcountSlider->setValue(300);
    EXPECT_EQ(spin->value(), 300);
    EXPECT_EQ(state.document.stackCount(0), 10) << "moving the slider changes no stack";

    clickRow(form.Inparty_trp_list, 1);
    spin->setFocus();
    // Selecting the old 300 makes the typed digits replace it and not join it.
    spin->selectAll();
    QTest::keyClicks(spin, "237");
    EXPECT_EQ(state.document.stackCount(1), 25) << "nothing changes while the count is typed";
    // Return is what hands the typed count on: to the slider, to the button's caption and to the
    // chosen stack.
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(form.TrpcountSlider->value(), 237);
    EXPECT_EQ(form.Button_Trp_inject->text(), "-----*237-------->");
    EXPECT_EQ(state.document.stackCount(1), 237);
    EXPECT_EQ(state.document.stackTroop(1), kLongNamedTroop) << "the stack keeps its troop";
    // A step with the arrow key changes the stack at once, without Return.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(state.document.stackCount(1), 238);
    // The typed count and the step are two edits, so it takes two undos to go from 238 through 237
    // back to 25.
    form.Edits->undo();
    form.Edits->undo();
    EXPECT_EQ(state.document.stackCount(1), 25);
}

TEST_F(WindowWaysTest, AnotherGameFolderIsOpenedInTheWindow)
{
    chooseAndLoad();
    // Not a game folder: told, and nothing changes.
    test::TempFolder plain;
    // The refusal must come before anything is given up: the save loaded from the old game folder
    // is still there afterwards.
    EXPECT_FALSE(form.useGameFolder(plain.path().string()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("not a game folder"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_TRUE(state.document.loaded());

    test::TempFolder other;
    // The game folder is the current folder again before `other` is removed: Windows removes
    // no folder that is a program's current folder.
    test::CurrentFolderScope backToTheGame(game.path());
    test::GameFiles trial(other.path(), other.path() / "Documents", "Trial");
    trial.writeModifiers(test::modifierCatalogue({{"imod_plain", "%s"}}));
    // An answer is ready in case the window asks, but the loaded save has no edits, so the last
    // check expects no question.
    test::UnsavedQuestionRecorder questions(UnsavedChoice::Discard);
    ASSERT_TRUE(form.useGameFolder(other.path().string()));
    // A new game folder puts the window back to its first step: the modules are listed from the
    // new folder, and loading and saving wait until one is chosen.
    EXPECT_EQ(form.Mod_List->entries(), (std::vector<std::string>{"[.]", "[..]", "[Trial]"}));
    EXPECT_TRUE(form.Button_ModSelect->isEnabled());
    EXPECT_FALSE(form.Button_Load->isEnabled());
    EXPECT_FALSE(form.Button_Save->isEnabled());
    EXPECT_FALSE(state.document.loaded());
    EXPECT_TRUE(questions.questions().empty()) << "nothing was edited";
}

}  // namespace
}  // namespace dv
