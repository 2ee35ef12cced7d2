#pragma once
// The list a player chooses a backup from to put it back in place of the loaded save: its
// backups newest first, each with when it was made, its size, the player and level its
// header names (when it holds one) and its file name, the first backup (the save before
// this editor first wrote it) marked. The window runs it through runRestoreDialog; tests
// install a run of their own that looks at the real dialog and answers, so no test waits on
// a modal dialog.
#include "save/backups.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QTreeWidget;

namespace dv {

class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    // `backups` oldest first, as SaveDocument::backups gives them; `saveName` names the save.
    RestoreDialog(const std::vector<BackupFile>& backups, const std::string& saveName, QWidget* parent = nullptr);

    // One row a backup, newest first; the chosen row is the newest until another is chosen.
    QTreeWidget* BackupList = nullptr;
    // "Restore" (accepts) and Cancel.
    QDialogButtonBox* Buttons = nullptr;

    // The backup of the chosen row; none when no row is chosen.
    std::optional<std::filesystem::path> chosen() const;

private:
    std::vector<BackupFile> rows_;  // newest first, row by row
};

// How a restore dialog is run: true when the player confirmed a backup.
using RestoreDialogRun = std::function<bool(RestoreDialog& dialog)>;
// Installs `run` and returns the run it replaces.
RestoreDialogRun setRestoreDialogRun(RestoreDialogRun run);
// Runs `dialog` with the installed run; with none installed, modally (exec).
bool runRestoreDialog(RestoreDialog& dialog);

}  // namespace dv
