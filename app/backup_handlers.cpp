// The loaded save's backups: how many a write keeps (the window's settings file) and putting
// one back from the File menu. Which backups exist, which are kept and how one is put back
// belong to the core (save/backups.h, SaveDocument::restoreBackup).
#include "app/exception_display.h"
#include "app/form_controls.h"
#include "app/game_at_start.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "app/restore_dialog.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>

#include <filesystem>

namespace dv {

// Reads the setting afresh and hands the count to the document, so it has to run before a write
// for a changed setting to count in it. A missing key quietly gives the default. An unusable value
// gives the default too, and comes back as text for the caller to show; the text is empty when
// there is nothing to tell.
std::string TMainForm::applyKeptBackups()
{
    const QSettings settings(editorSettingsFile(), QSettings::IniFormat);
    const QVariant stored = settings.value(QString::fromLatin1(kKeptBackupsKey));
    int keep = kDefaultKeptBackups;
    std::string problem;
    if (stored.isValid()) {
        bool whole = false;
        const qlonglong value = stored.toString().trimmed().toLongLong(&whole);
        // The value is capped before the cast because the document takes an int: 3000000000
        // becomes 2147483647. 0 is accepted, while "-1" and "2.5" end in the message below.
        if (whole && value >= 0)
            keep = static_cast<int>(std::min<qlonglong>(value, std::numeric_limits<int>::max()));
        else
            problem = std::string(kKeptBackupsKey) + " \"" + fromQString(stored.toString()) + "\" in " +
                      fromQString(editorSettingsFile()) + " is not a whole number from 0; " +
                      std::to_string(kDefaultKeptBackups) + " backups are kept";
    }
    state_.document.setKeptBackups(keep);
    return problem;
}

void TMainForm::restoreBackup()
{
    SaveDocument& document = state_.document;
    if (!document.loaded()) {
        setStatus("Load a save first: its backups are what can be restored");
        return;
    }
    const std::string name = fileNamePart(document.path());
    const std::vector<BackupFile> backups = document.backups();
    if (backups.empty()) {
        setStatus(name + " has no backups beside it yet: one is made each time it is saved");
        return;
    }
    RestoreDialog dialog(backups, name, this);
    const bool confirmed = runRestoreDialog(dialog);
    const std::optional<std::filesystem::path> backup = dialog.chosen();
    // A dialog confirmed with nothing chosen counts as cancelled, so *backup below has a value.
    if (!confirmed || !backup) {
        setStatus("No backup restored; " + name + " is as it was");
        return;
    }
    const std::string backupName = backup->filename().string();
    // Unsaved edits are settled only once a backup is chosen, because the restore replaces the
    // contents they were made on; false ends it here.
    if (!settleUnsavedEdits("restoring " + backupName)) return;

    // The count is set before the restore, which can itself back up the file and prune older
    // backups. A problem with the setting does not stop the restore; it is told after the result.
    const std::string problem = applyKeptBackups();
    const SaveWriter::Outcome outcome = document.restoreBackup(*backup);
    // A failure returns before the undo history is cleared, so the edits in it stay.
    if (!outcome.status) {
        std::string text = "Not restored: " + outcome.status.message();
        if (outcome.changedOnDisk) text += "; load " + name + " again to see what it holds now";
        reportFailure(text);
        showUnsavedCount();
        return;
    }
    // The document now holds what the file holds: the edits before it are gone.
    Edits->clear();
    RefreshSaveViews();
    showUnsavedCount();
    std::string text;
    if (!outcome.written) {
        text = name + " already holds what " + backupName + " holds; nothing was written";
    } else {
        text = "Restored " + name + " from " + backupName;
        if (!outcome.backupPath.empty())
            text += " (the file before it: " + std::filesystem::path(outcome.backupPath).filename().string() + ")";
    }
    if (!outcome.pruneProblem.empty()) text += "; " + outcome.pruneProblem;
    if (!problem.empty()) text += "; " + problem;
    setStatus(text);
}

}  // namespace dv
