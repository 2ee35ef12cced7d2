// Edits a user can trust, on the real window: undo and redo of slot and stack edits, the
// unsaved-changes marker, the question before unsaved edits would be lost (answered each way
// through its seam), pages that change nothing before a module and a save are loaded, and
// failures told in full.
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

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::clickRow;


namespace fs = std::filesystem;
using test::MiniGame;
using test::SaveBuilder;
using test::UnsavedQuestionRecorder;

// Drives a real TMainForm over a game folder made for the test and compares three views of each
// edit: the document in EditorState, the window's texts and the bytes on disk. SetUp writes two
// identical saves and shows the window; a test then chooses the module first, because that choice
// fills the save list, and loads a save from it. Recorders answer the questions the window would
// ask. The builder gives slot k the item k + 1, aux 0x300 + k and modifier k, so slot 4 reads "Mod
// 4 Item 5", and the stacks are 3*10, 7*25 and 12*5; the expected values below come from these.
SaveBuilder standardSave()
{
    SaveBuilder save;
    for (int k = 0; k < 10; ++k) save.slot(k, {.item = k + 1, .aux = static_cast<uint16_t>(0x300 + k), .modifier = static_cast<uint8_t>(k)});
    save.stacks({{3, 10}, {7, 25}, {12, 5}}).terminator(1000);
    return save;
}

// The members are built in declaration order and destroyed in reverse. The folder has to exist
// before anything is written into it, and the state has to outlive the form that works on it.
class EditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept as the reference for the disk: both saves start with these bytes, so a file that
        // differs from them is one the editor wrote.
        original = standardSave().build();
        mini.writeSave("sg00.sav", original);
        mini.writeSave("sg01.sav", original);
        form.show();
        // Shortcuts reach the active window only.
        form.activateWindow();
        // A fatal failure here skips the test body, which would otherwise send its key sequences
        // to a window that cannot receive them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Boxes raised while the window was built and shown are dropped, so a test counts only its
        // own.
        boxes.clear();
    }

    void key(QKeySequence sequence) { QTest::keySequence(&form, sequence); }

    void chooseModule()
    {
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
    }
    void load(const char* name)
    {
        clickEntry(form.Sav_List, name);
        click(form.Button_Load);
    }
    // Puts item `item` with modifier `modifier` into the slot shown by `label`.
    void putIntoSlot(QWidget* label, int item, int modifier)
    {
        // Both rows are chosen before the click on the label, which takes whatever the two lists
        // have selected at that moment.
        clickRow(form.ListBox_Item, item);
        clickRow(form.ListBox_itemmodifer, modifier);
        click(label);
    }
    std::string status() const { return form.StatusLine->text().toStdString(); }
    std::string marker() const { return form.UnsavedMarker->text().toStdString(); }
    std::string onDisk(const char* name) const { return test::readFile(mini.saveFolder() / name); }
    size_t backups() const
    {
        size_t count = 0;
        // Each comparison adds 1 for a .bak file and 0 for another, so the sum is the number of
        // backups.
        for (const auto& entry : fs::directory_iterator(mini.saveFolder())) count += entry.path().extension() == ".bak";
        return count;
    }

    test::GameFolder game;
    MiniGame mini {game};
    test::ErrorBoxRecorder boxes;
    EditorState state;
    TMainForm form {state};
    std::string original;
};

TEST_F(EditsTest, UndoAndRedoPutBackExactlyWhatWasThere)
{
    chooseModule();
    load("sg00.sav");
    // A copy of its own, so that the edits below cannot change the bytes it is compared with.
    const std::string loaded(state.document.image().bytes());
    EXPECT_EQ(marker(), "");

    putIntoSlot(form.Button_head, 7, 2);
    EXPECT_EQ(state.document.slotItem(4), 7);
    EXPECT_NE(status().find("head: Mod 2 Item 7 (was Mod 4 Item 5)"), std::string::npos) << status();
    EXPECT_EQ(marker(), "1 unsaved change");

    clickRow(form.TrpList, 9);
    clickRow(form.Inparty_trp_list, 1);
    // The slider supplies the count and has to be set before the inject click: stack 1 goes from
    // 7*25 to 9*40.
    form.TrpcountSlider->setValue(40);
    click(form.Button_Trp_inject);
    EXPECT_EQ(state.document.stackTroop(1), 9);
    EXPECT_EQ(marker(), "2 unsaved changes");

    // Undo takes the latest edit first. The stack returns to 7*25 while the head edit still
    // stands, and the second undo takes that one back.
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(state.document.stackTroop(1), 7);
    EXPECT_EQ(state.document.stackCount(1), 25);
    EXPECT_NE(status().find("Undone: stack 1: Troop 9*40 (was Troop 7*25)"), std::string::npos) << status();
    EXPECT_EQ(form.Inparty_trp_list->item(1)->text(), "Troop 7*25");

    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The aux of the slot (0x304) comes back too, not only what the edit set.
    EXPECT_EQ(std::string(state.document.image().bytes()), loaded);
    EXPECT_EQ(marker(), "") << "undone back to the loaded state: nothing unsaved";
    EXPECT_FALSE(state.document.hasChanges());

    // Redo runs in the order the edits were made, head first and then the stack. The two shortcuts
    // for it share one history, so they can be mixed.
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(state.document.slotItem(4), 7);
    EXPECT_NE(status().find("Redone: head"), std::string::npos) << status();
    key(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(state.document.stackTroop(1), 9);
    EXPECT_EQ(marker(), "2 unsaved changes");

    click(form.Button_Save);
    EXPECT_EQ(marker(), "");
    // build() is called for the layout it leaves behind. The same contents give the same offsets
    // as in the file on disk.
    SaveBuilder layout = standardSave();
    layout.build();
    // Head is slot 4, so its record starts four whole records after the first.
    const size_t head = *layout.layout().equipStart + 4 * Dvsavfile::kSlotRecord;
    EXPECT_EQ(test::getLe32(onDisk("sg00.sav"), head), 7);
    EXPECT_EQ(test::getLe32(onDisk("sg00.sav"), *layout.layout().equipStart), 1) << "slot 0 untouched";
}

TEST_F(EditsTest, ASaveWithNothingChangedIsNotWritten)
{
    chooseModule();
    load("sg00.sav");
    // Comparing contents would miss a rewrite with the same bytes; the time stamp and the backup
    // count together show that no write took place.
    const auto stamp = fs::last_write_time(mini.saveFolder() / "sg00.sav");

    click(form.Button_Save);
    EXPECT_NE(status().find("no unsaved changes; nothing was written"), std::string::npos) << status();
    EXPECT_EQ(backups(), 0u);

    // An edit that was undone leaves nothing to write either.
    putIntoSlot(form.Button_body, 3, 1);
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    click(form.Button_Save);
    EXPECT_NE(status().find("nothing was written"), std::string::npos) << status();
    EXPECT_EQ(fs::last_write_time(mini.saveFolder() / "sg00.sav"), stamp);
    EXPECT_EQ(backups(), 0u);
}

TEST_F(EditsTest, ClosingWithUnsavedEditsAsksAndFollowsTheAnswer)
{
    // `closes` is what close() must return, and `written` tells whether the file must differ from
    // the original afterwards.
    struct Case {
        const char* what;
        UnsavedChoice answer;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"save", UnsavedChoice::Save, true, true},
        {"discard", UnsavedChoice::Discard, true, false},
        {"cancel", UnsavedChoice::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "save" round changes the file, so each round puts the original back and starts with
        // its own state and window.
        mini.writeSave("sg00.sav", original);
        EditorState fresh;
        TMainForm window(fresh);
        window.show();
        clickEntry(window.Mod_List, "[Vale]");
        click(window.Button_ModSelect);
        clickEntry(window.Sav_List, "sg00.sav");
        click(window.Button_Load);
        clickRow(window.ListBox_Item, 6);
        click(window.Button_horse);

        UnsavedQuestionRecorder questions(c.answer);
        EXPECT_EQ(window.close(), c.closes);
        ASSERT_EQ(questions.questions().size(), 1u);
        EXPECT_NE(questions.questions()[0].find("sg00.sav has 1 unsaved change. Save before closing?"), std::string::npos)
            << questions.questions()[0];
        EXPECT_EQ(onDisk("sg00.sav") != original, c.written);
        // Discard lets the window close but does not revert the document: nothing was written, so
        // hasChanges() stays true. Only the "save" round clears it.
        EXPECT_EQ(fresh.document.hasChanges(), !c.written);
    }
}

TEST_F(EditsTest, NothingIsAskedWhenNothingChanged)
{
    chooseModule();
    load("sg00.sav");
    // One edit and one undo leave the document equal to the loaded save, which must count as no
    // change, both for the next load and for closing.
    putIntoSlot(form.Button_hand, 4, 0);
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The fixture's question fails the test if it is asked.
    load("sg01.sav");
    EXPECT_TRUE(state.document.path().ends_with("sg01.sav")) << state.document.path();
    EXPECT_TRUE(form.close());
}

TEST_F(EditsTest, LoadingAnotherSaveAsksFirst)
{
    chooseModule();
    load("sg00.sav");
    putIntoSlot(form.Button_leg, 9, 3);

    {
        // Each recorder lives in its own block, so the first load is answered with Cancel and the
        // second with Save.
        UnsavedQuestionRecorder questions(UnsavedChoice::Cancel);
        load("sg01.sav");
        EXPECT_EQ(questions.questions().size(), 1u);
        EXPECT_NE(questions.questions()[0].find("Save before loading sg01.sav?"), std::string::npos);
        EXPECT_NE(state.document.path().find("sg00.sav"), std::string::npos) << "cancel keeps the save and its edits";
        EXPECT_EQ(state.document.slotItem(6), 9);
    }
    {
        UnsavedQuestionRecorder questions(UnsavedChoice::Save);
        load("sg01.sav");
        EXPECT_NE(state.document.path().find("sg01.sav"), std::string::npos);
        EXPECT_NE(onDisk("sg00.sav"), original) << "the edits were saved first";
        // The save has to happen before the new file replaces the document. If the order were
        // reversed, the edit could not end up in sg00.sav while sg01.sav keeps its original bytes.
        EXPECT_EQ(onDisk("sg01.sav"), original);
        EXPECT_EQ(marker(), "");
    }
    // Undo does not reach into the save loaded before.
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The history belongs to one loaded save. An undo carried over from sg00.sav would alter the
    // document of sg01.sav and show up here as a change.
    EXPECT_FALSE(state.document.hasChanges());
}

TEST_F(EditsTest, PagesChangeNothingBeforeAModuleAndASaveAreLoaded)
{
    // No module: nothing to click into.
    click(form.Button_head);
    click(form.Button_Trp_inject);
    EXPECT_FALSE(state.document.loaded());

    // A module whose troop file is missing: the catalogues are not loaded, so no edit may
    // write what the empty lists would give (item -1, modifier 255, troop -1).
    fs::remove(game.path() / "Modules/Vale/troops.txt");
    // The troop file is removed before this call because choosing the module is what reads the
    // catalogues.
    chooseModule();
    load("sg00.sav");
    // Clicks all nine shown slots, 0 to 8, since each label has to refuse the edit by itself.
    for (int slot = 0; slot < 9; ++slot) click(form.slotLabel(slot));
    click(form.Button_Trp_inject);
    EXPECT_EQ(onDisk("sg00.sav"), original);
    EXPECT_FALSE(state.document.hasChanges());
    EXPECT_EQ(marker(), "");
}

TEST_F(EditsTest, AChoiceIsNeededBeforeASlotChanges)
{
    chooseModule();
    load("sg00.sav");
    EXPECT_EQ(form.ListBox_Item->currentRow(), -1) << "nothing is chosen after a load";
    click(form.Button_weapon1);
    // Slot 0 holds item 1 from the builder. With no row selected the list gives -1, the value of
    // an empty slot, so the click has to be refused before anything is written.
    EXPECT_EQ(state.document.slotItem(0), 1) << "one click on a slot must not empty it";
    EXPECT_NE(status().find("Choose an item"), std::string::npos) << status();
}

TEST_F(EditsTest, ASaveRefusedForAChangedFileIsToldWholeInTheQuestion)
{
    chooseModule();
    load("sg00.sav");
    putIntoSlot(form.Button_weapon3, 2, 1);
    // The game rewrote the file meanwhile.
    test::writeFile(mini.saveFolder() / "sg00.sav", original + "newer");
    // Cancel leaves the newer file alone and keeps the edit in memory, which is why the marker
    // still counts one change at the end.
    test::ChangedQuestionRecorder changed(ChangedChoice::Cancel);
    click(form.Button_Save);
    ASSERT_EQ(changed.questions().size(), 1u);
    const std::string& text = changed.questions()[0];
    EXPECT_NE(status().find("still here"), std::string::npos) << status();
    EXPECT_NE(text.find("Not saved: "), std::string::npos) << text;
    EXPECT_NE(text.find("sg00.sav"), std::string::npos) << text;
    EXPECT_NE(text.find("changed on disk"), std::string::npos) << text;
    EXPECT_EQ(marker(), "1 unsaved change") << "the edit is still there to save";
}

TEST_F(EditsTest, AFailedLoadIsShownInTheErrorBox)
{
    chooseModule();
    // The file is spoiled after the list was filled. Its entry can still be clicked, and the
    // failure comes from the load itself.
    mini.writeSave("sg01.sav", "not a save at all");
    load("sg01.sav");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("sg01.sav: not a save"), std::string::npos) << boxes.boxes()[0].text;
}

}  // namespace
}  // namespace dv
