// A save whose file changed on disk since it was read (the game, or another copy of the
// editor, wrote it) is never written over unasked. The player chooses: read the file again
// and make the edits of the undo history again on its new bytes, overwrite it with them, or
// leave everything as it is.
#include "app/changed_question.h"
#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/main_form.h"

#include "platform/error_box.h"
#include "app/exception_display.h"

#include <QUndoStack>

#include <filesystem>
#include <utility>
#include <vector>

namespace dv {

bool TMainForm::settleChangedOnDisk(const std::string& message)
{
    const std::string name = fileNamePart(state_.document.path());
    setStatus("Not saved: " + message);
    switch (askChanged("Not saved: " + message + "\n\nReload and reapply my edits: " + name +
                       " is read again and your edits are made again on it (those where the file now holds "
                       "something else are listed and left out); nothing is written until you save.\n"
                       "Overwrite: your edits are written over the file as it is now, after a backup of it.")) {
    case ChangedChoice::ReloadAndReapply: (void)reloadAndReapply(false); return false;
    case ChangedChoice::Overwrite: break;
    case ChangedChoice::Cancel: setStatus("Not saved: " + message + "; your edits are still here"); return false;
    }
    if (!reloadAndReapply(true)) return false;
    (void)applyKeptBackups();
    const SaveWriter::Outcome outcome = state_.document.writeBack();
    showUnsavedCount();
    if (!outcome.status) {
        reportFailure("Not saved: " + outcome.status.message());
        return false;
    }
    std::string text = "Saved " + name + " over the changed file";
    if (!outcome.backupPath.empty())
        text += " (backup of it: " + std::filesystem::path(outcome.backupPath).filename().string() + ")";
    setStatus(text);
    return true;
}

bool TMainForm::reloadAndReapply(bool overwrite)
{
    SaveDocument& document = state_.document;
    if (!state_.module || !document.loaded()) return false;
    // The edits in force (undone ones are left behind), oldest first.
    std::vector<std::pair<EditSteps, std::string>> edits;
    for (int k = 0; k < Edits->index(); ++k)
        if (const auto* edit = dynamic_cast<const DocumentEdit*>(Edits->command(k)))
            edits.emplace_back(edit->steps(), edit->narrowText());

    const std::string path = document.path();
    const std::string name = fileNamePart(path);
    if (Status status = document.load(path, state_.module->counts()); !status) {
        reportFailure("Could not read " + status.message() + "; your edits are still here, not saved");
        return false;
    }
    Edits->clear();
    std::vector<std::string> leftOut;
    for (auto& [steps, text] : edits) {
        if (steps.reapply(overwrite))
            pushEdit(std::move(steps), text);
        else
            leftOut.push_back(text);
    }
    RefreshSaveViews();
    showUnsavedCount();

    std::string told = "Read " + name + " again; " + std::to_string(edits.size() - leftOut.size()) + " of " +
                       std::to_string(edits.size()) + " edits made again" + (overwrite ? "" : ", not saved yet");
    if (leftOut.empty()) {
        setStatus(told);
        return true;
    }
    told += ". Left out, as the file now holds something else there:";
    for (const std::string& text : leftOut) told += "\n  " + text;
    setStatus(told);
    showErrorBox(told, kApplicationTitle);
    return true;
}

}  // namespace dv
