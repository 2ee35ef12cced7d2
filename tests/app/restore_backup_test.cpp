// The File menu's "Restore a backup...": the dialog lists the loaded save's backups newest
// first with what each holds, the chosen one is put back after the file as it is is backed
// up, unsaved edits are asked about first, and the settings file's keepBackups bounds the
// backups that saves leave. All on the real window with real files in a temporary game folder.
#include "app/game_at_start.h"
#include "app/main_form.h"
#include "app/restore_dialog.h"
#include "app/slot_label.h"
#include "app/unsaved_question.h"
#include "support/gui_test_support.h"
#include "support/mini_game_window.h"
#include "support/save_builder.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <thread>

namespace dv {
namespace {

using test::click;
using test::clickEntry;
using test::clickRow;
using test::SaveBuilder;
namespace fs = std::filesystem;

// Slots 0..8 hold items 1..9; the header names the player Ada at level 7.
std::string baseSave()
{
    SaveBuilder save;
    save.header({.playerName = "Ada", .level = 7});
    for (int k = 0; k < 10; ++k) save.slot(k, {.item = k + 1, .modifier = 0});
    save.stacks({{3, 10}}).terminator(1000);
    return save.build();
}

// What a run of the restore dialog saw, and its answer: the row to choose (or none to cancel).
struct DialogSeen {
    int runs = 0;
    std::vector<QStringList> rows;  // each row's columns: made, size, player, level, file
    bool restoreEnabled = false;
};

// Installs a run of the restore dialog that records its rows, chooses row `row` and confirms
// (a negative row cancels); restores the run before on destruction.
class RestoreDialogAnswer {
public:
    explicit RestoreDialogAnswer(int row)
        : previous_(setRestoreDialogRun([this, row](RestoreDialog& dialog) {
              ++seen.runs;
              seen.rows.clear();
              for (int r = 0; r < dialog.BackupList->topLevelItemCount(); ++r) {
                  QStringList columns;
                  for (int c = 0; c < dialog.BackupList->columnCount(); ++c)
                      columns << dialog.BackupList->topLevelItem(r)->text(c);
                  seen.rows.push_back(columns);
              }
              seen.restoreEnabled = dialog.findChild<QPushButton*>(QStringLiteral("RestoreButton"))->isEnabled();
              if (row < 0) return false;
              dialog.BackupList->setCurrentItem(dialog.BackupList->topLevelItem(row));
              return true;
          }))
    {
    }
    ~RestoreDialogAnswer() { setRestoreDialogRun(previous_); }
    RestoreDialogAnswer(const RestoreDialogAnswer&) = delete;
    RestoreDialogAnswer& operator=(const RestoreDialogAnswer&) = delete;

    DialogSeen seen;

private:
    RestoreDialogRun previous_;
};

class RestoreBackupTest : public ::testing::Test, public test::MiniGameWindow {
protected:
    void SetUp() override
    {
        original = baseSave();
        mini.writeSave("sg00.sav", original);
        form.show();
        boxes.clear();
    }
    void TearDown() override { setKeptBackupsSetting(std::nullopt); }

    // Chooses the module (again: a fresh document, as in a new run) and loads sg00.sav.
    void chooseAndLoad()
    {
        if (!form.Button_ModSelect->isEnabled()) form.chooseAnotherModule();
        clickEntry(form.Mod_List, "[Vale]");
        click(form.Button_ModSelect);
        clickEntry(form.Sav_List, "sg00.sav");
        click(form.Button_Load);
        ASSERT_TRUE(state.document.loaded()) << status();
    }
    void putIntoSlot(int slot, int item)
    {
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        clickRow(form.ListBox_Item, item);
        click(form.slotLabel(slot));
    }
    // In a run of the window of its own (a write backs a file up once a run): the save loaded
    // afresh, slot 0 edited and saved, which leaves one backup.
    void saveWithSlot0(int item)
    {
        chooseAndLoad();
        putIntoSlot(0, item);
        click(form.Button_Save);
        ASSERT_EQ(fileBytes().size() > 0, true);
        ASSERT_NE(status().find("Saved sg00.sav"), std::string::npos) << status();
    }
    void setKeptBackupsSetting(const std::optional<QString>& value)
    {
        QSettings settings(editorSettingsFile(), QSettings::IniFormat);
        if (value)
            settings.setValue(QString::fromLatin1(kKeptBackupsKey), *value);
        else
            settings.remove(QString::fromLatin1(kKeptBackupsKey));
    }
    std::string fileBytes() const { return test::readFile(mini.saveFolder() / "sg00.sav"); }
    std::vector<std::string> backupNames() const
    {
        std::vector<std::string> names = mini.othersInSaveFolder("sg00.sav");
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string original;
};

TEST_F(RestoreBackupTest, TheDialogListsTheBackupsNewestFirstAndPutsTheChosenOneBack)
{
    EXPECT_FALSE(form.RestoreBackupAction->isEnabled()) << "nothing to restore before a save is loaded";
    chooseAndLoad();
    EXPECT_TRUE(form.RestoreBackupAction->isEnabled());
    EXPECT_TRUE(form.FileMenu->actions().contains(form.RestoreBackupAction));
    saveWithSlot0(12);
    const std::string afterFirstSave = fileBytes();
    saveWithSlot0(13);
    const std::string afterSecondSave = fileBytes();
    const std::vector<std::string> before = backupNames();
    ASSERT_EQ(before.size(), 2u);

    RestoreDialogAnswer answer(1);  // the older row: the first backup, the save as the game wrote it
    form.RestoreBackupAction->trigger();
    ASSERT_EQ(answer.seen.runs, 1);
    ASSERT_EQ(answer.seen.rows.size(), 2u);
    // Newest first: the second save's backup (holding the first save's bytes), then the first.
    EXPECT_TRUE(answer.seen.rows[0][4].startsWith(QString::fromStdString(before[1]))) << answer.seen.rows[0][4].toStdString();
    EXPECT_FALSE(answer.seen.rows[0][4].contains(QStringLiteral("first")));
    EXPECT_TRUE(answer.seen.rows[1][4].startsWith(QString::fromStdString(before[0])));
    EXPECT_TRUE(answer.seen.rows[1][4].contains(QStringLiteral("first")));
    for (const QStringList& row : answer.seen.rows) {
        EXPECT_EQ(row[2], QStringLiteral("Ada"));
        EXPECT_EQ(row[3], QStringLiteral("7"));
        EXPECT_TRUE(row[1].endsWith(QStringLiteral(" bytes")));
        EXPECT_EQ(row[0].size(), 19) << "a whole local time: " << row[0].toStdString();
    }
    EXPECT_EQ(answer.seen.rows[1][1], QLocale::system().toString(static_cast<qulonglong>(original.size())) +
                                          QStringLiteral(" bytes"));
    EXPECT_TRUE(answer.seen.restoreEnabled) << "the newest row is chosen at the start";

    // The original bytes are back, and the file as it was is the newest backup.
    EXPECT_EQ(fileBytes(), original);
    const std::vector<std::string> after = backupNames();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(test::readFile(mini.saveFolder() / after[2]), afterSecondSave);
    EXPECT_EQ(test::readFile(mini.saveFolder() / after[1]), afterFirstSave);
    // The window shows the restored save, with nothing to undo or save.
    EXPECT_EQ(state.document.slotItem(0), 1);
    EXPECT_EQ(form.Edits->count(), 0);
    EXPECT_TRUE(form.UnsavedMarker->text().isEmpty());
    EXPECT_NE(status().find("Restored sg00.sav from " + before[0]), std::string::npos) << status();
    EXPECT_NE(status().find(after[2]), std::string::npos) << status();
    EXPECT_TRUE(boxes.boxes().empty());

    // The same backup again: the bytes are equal, so nothing is written and no backup made.
    RestoreDialogAnswer again(2);  // the first backup, now the oldest of three
    form.RestoreBackupAction->trigger();
    EXPECT_EQ(fileBytes(), original);
    EXPECT_EQ(backupNames(), after);
    EXPECT_NE(status().find("already holds what " + before[0] + " holds; nothing was written"), std::string::npos)
        << status();
}

TEST_F(RestoreBackupTest, CancelOrNoBackupLeavesEverything)
{
    chooseAndLoad();
    form.RestoreBackupAction->trigger();
    EXPECT_NE(status().find("sg00.sav has no backups beside it yet"), std::string::npos) << status();

    saveWithSlot0(12);
    const std::string saved = fileBytes();
    RestoreDialogAnswer answer(-1);
    form.RestoreBackupAction->trigger();
    EXPECT_EQ(answer.seen.runs, 1);
    EXPECT_EQ(fileBytes(), saved);
    EXPECT_EQ(backupNames().size(), 1u);
    EXPECT_NE(status().find("No backup restored"), std::string::npos) << status();
}

TEST_F(RestoreBackupTest, UnsavedEditsAreAskedAboutFirst)
{
    chooseAndLoad();
    saveWithSlot0(12);
    const std::string saved = fileBytes();
    putIntoSlot(1, 14);
    RestoreDialogAnswer answer(0);
    {
        test::UnsavedQuestionRecorder questions(UnsavedChoice::Cancel);
        form.RestoreBackupAction->trigger();
        ASSERT_EQ(questions.questions().size(), 1u);
        EXPECT_NE(questions.questions()[0].find("Save before restoring sg00.sav."), std::string::npos)
            << questions.questions()[0];
    }
    EXPECT_EQ(fileBytes(), saved);
    EXPECT_EQ(backupNames().size(), 1u);
    EXPECT_EQ(state.document.slotItem(1), 14) << "the edit is still there";
    EXPECT_EQ(form.Edits->count(), 2);

    test::UnsavedQuestionRecorder questions(UnsavedChoice::Discard);
    form.RestoreBackupAction->trigger();
    EXPECT_EQ(questions.questions().size(), 1u);
    EXPECT_EQ(fileBytes(), original);
    EXPECT_EQ(state.document.slotItem(1), 2) << "the edit was dropped with the restore";
    EXPECT_EQ(form.Edits->count(), 0);
}

TEST_F(RestoreBackupTest, ARestoreOverAFileChangedOnDiskIsRefusedWithTheReason)
{
    chooseAndLoad();
    saveWithSlot0(12);
    SaveBuilder newer;
    newer.header({.playerName = "Ada", .level = 8});
    for (int k = 0; k < 10; ++k) newer.slot(k, {.item = k + 2, .modifier = 0});
    newer.stacks({{3, 10}}).terminator(1000);
    const std::string gameWrote = newer.build();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    test::writeFile(mini.saveFolder() / "sg00.sav", gameWrote);

    RestoreDialogAnswer answer(0);
    form.RestoreBackupAction->trigger();
    EXPECT_EQ(fileBytes(), gameWrote);
    EXPECT_EQ(backupNames().size(), 1u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string& told = boxes.boxes()[0].text;
    EXPECT_NE(told.find("Not restored: "), std::string::npos) << told;
    EXPECT_NE(told.find("sg00.sav"), std::string::npos) << told;
    EXPECT_NE(told.find("changed on disk"), std::string::npos) << told;
}

TEST_F(RestoreBackupTest, TheKeepBackupsSettingBoundsTheBackupsSavesLeave)
{
    const struct {
        std::optional<QString> setting;
        size_t backupsAfterFiveSaves;
        bool told;  // the status line says the setting is not a count
    } cases[] = {
        {QStringLiteral("2"), 3, false},  // the first and the newest two
        {QStringLiteral("0"), 5, false},  // all
        {std::nullopt, 5, false},         // ten by default
        {QStringLiteral("many"), 5, true},
        {QStringLiteral("-1"), 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting->toStdString() : "unset");
        for (const std::string& name : backupNames()) fs::remove(mini.saveFolder() / name);
        mini.writeSave("sg00.sav", original);
        setKeptBackupsSetting(c.setting);
        for (int item = 11; item <= 15; ++item) saveWithSlot0(item);
        const std::vector<std::string> names = backupNames();
        EXPECT_EQ(names.size(), c.backupsAfterFiveSaves);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(test::readFile(mini.saveFolder() / names.front()), original) << "the first backup is kept always";
        EXPECT_EQ(status().find("keepBackups") != std::string::npos, c.told) << status();
    }
}

}  // namespace
}  // namespace dv
