// The window and dvsav ask the same core objects, so they give the same answers: the same
// verdict on the same file, and writers that cannot lose each other's edits.
#include "app/file_list_box.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "support/child_process.h"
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

// Runs the window in this process and dvsav as a child process on the same temporary game and
// documents folders, so both work on the same files.
class WindowAndDvsavTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        form.show();
        boxes.clear();
    }

    // Wants exactly one match, then makes it current without a mouse event. The ASSERT leaves this
    // helper and not the calling test, which goes on with the old choice.
    void clickEntry(FileListBox* list, const std::string& text)
    {
        auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.first());
    }
    // The module is chosen on the first call and skipped while its button is disabled, so a test
    // can load several saves in a row. The list is reread before the click because the tests write
    // their files after the window is shown.
    void load(const std::string& name)
    {
        if (form.Button_ModSelect->isEnabled()) {
            clickEntry(form.Mod_List, "[Vale]");
            QTest::mouseClick(form.Button_ModSelect, Qt::LeftButton);
        }
        form.Sav_List->reread();
        clickEntry(form.Sav_List, name);
        QTest::mouseClick(form.Button_Load, Qt::LeftButton);
    }
    test::DvsavRun dvsav(std::vector<std::string> command)
    {
        // These options point dvsav at the folders the window uses; the command and its own
        // arguments follow them.
        std::vector<std::string> args = {"--game", game.path().string(), "--module", "Vale", "--documents",
                                          mini.documents().string()};
        args.insert(args.end(), command.begin(), command.end());
        return test::runDvsav(args, game.path());
    }

};

TEST_F(WindowAndDvsavTest, TheSameFileGetsTheSameVerdict)
{
    SaveBuilder good;
    good.stacks({{3, 10}}).terminator(1000);
    SaveBuilder slotsOnly;
    slotsOnly.noMarker();
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // empty: a save
    };
    const Case cases[] = {
        {"sg01.sav", "no save at all", "not a save, or one of another kind: neither the equipment slots"},
        {"sg02.sav", slotsOnly.build(), "not a save, or one of another kind: the party could not be located"},
        {"sg03.sav", good.build(), ""},
    };
    for (const Case& c : cases) mini.writeSave(c.name, c.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        load(c.name);
        test::DvsavRun shown = dvsav({"show", c.name});
        // loaded() alone would also be true for a save left over from an earlier case, so the path
        // must end with this case's name too.
        const bool windowLoaded = state.document.loaded() && state.document.path().ends_with(c.name);
        if (*c.reason == '\0') {
            EXPECT_TRUE(windowLoaded) << status();
            EXPECT_EQ(shown.exitCode, 0) << shown.err;
        } else {
            EXPECT_FALSE(windowLoaded);
            EXPECT_EQ(shown.exitCode, 1);
            // The same text, file name and reason, is sought in the window's status line and in
            // dvsav's error output; that is what makes the two verdicts the same.
            EXPECT_NE(status().find(std::string(c.name) + ": " + c.reason), std::string::npos) << status();
            EXPECT_NE(shown.err.find(std::string(c.name) + ": " + c.reason), std::string::npos) << shown.err;
        }
    }
}

// Both start from the same bytes: the window puts item 5 on the head in memory, then dvsav writes
// item 7 to weapon 1 on disk. Saving from the window now would undo dvsav's edit, so the window
// has to ask first.
TEST_F(WindowAndDvsavTest, AnEditByDvsavWhileTheWindowHoldsTheSaveIsNotLost)
{
    SaveBuilder save;
    save.stacks({{3, 10}, {4, 11}}).terminator(1000);
    mini.writeSave("sg00.sav", save.build());
    // The builder knows where it put the slots, so the file can be checked below by offset,
    // without the reader under test.
    const test::SaveLayout at = save.layout();

    load("sg00.sav");
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ListBox_Item->setCurrentRow(5);
    QTest::mouseClick(form.Button_head, Qt::LeftButton);
    ASSERT_EQ(state.document.slotItem(4), 5);

    // dvsav writes the same save meanwhile; it succeeds.
    test::DvsavRun edit = dvsav({"set-slot", "sg00.sav", "weapon1", "7"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;

    // The window's save is refused and says why; dvsav's edit stays in the file.
    test::ChangedQuestionRecorder changed(ChangedChoice::Cancel);
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    ASSERT_EQ(changed.questions().size(), 1u);
    EXPECT_NE(changed.questions()[0].find("changed on disk since it was read"), std::string::npos) << changed.questions()[0];
    const std::string onDisk = test::readFile(mini.saveFolder() / "sg00.sav");
    // Slot 0 is weapon 1, at the start of the slots. A slot takes 8 bytes, so the head, slot 4,
    // lies 4 * 8 = 32 bytes further on, and the window's item 5 must not have reached it.
    EXPECT_EQ(test::getLe32(onDisk, *at.equipStart), 7);
    EXPECT_NE(test::getLe32(onDisk, *at.equipStart + 4 * 8), 5);
    EXPECT_TRUE(state.document.hasChanges()) << "the window's edit is still there to make again";
}

}  // namespace
}  // namespace dv
