// Choosing a module, loading a save and writing it back. The module's paths, its catalogues
// and the rules of a save belong to the core (GameModule, SaveDocument); these handlers read
// the controls, ask the core and show what it answers.
#include "app/file_list_box.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/qt_text.h"

#include "app/exception_display.h"
#include "platform/documents_folder.h"
#include "platform/error_box.h"
#include "platform/paths.h"
#include "save/save_header.h"

#include <QLabel>
#include <QPushButton>
#include <QUndoStack>

#include <filesystem>

namespace dv {
namespace {

std::string countOf(int n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

void TMainForm::Button_ModSelectClick(QObject*)
{
    state_.ModName = folderNameFromSelection(Mod_List->selectedPath());
    GameModule& module = state_.module.emplace(state_.ModName);

    std::string outcome;
    if (Status status = module.loadCatalogues(); status) {
        FillCatalogueLists();
        outcome = "Module " + module.name() + ": " + countOf(module.items.Count(), "items") + ", " +
                  countOf(module.modifiers.Count(), "modifiers") + ", " + countOf(module.troops.Count(), "troops");
    } else {
        outcome = "Module " + module.name() + " not read: " + status.message();
    }
    setStatus(outcome);

    Lan_List->setMask(module.languagesMask());
    const std::string documents = DocumentsFolder();
    Sav_List->setMask(module.savesMask(documents));
    nameSaves(module, documents);
    outcome += "; " + countOf(Sav_List->count(), "saves") + " in " + paths::shown(module.saveFolder(documents));
    setStatus(outcome);

    Button_ModSelect->setEnabled(false);
    Button_Language->setEnabled(true);
    Button_Load->setEnabled(true);
}

std::string TMainForm::DocumentsFolder() { return documentsFolder(); }

void TMainForm::nameSaves(const GameModule& module, const std::string& documents)
{
    const std::vector<std::string>& names = Sav_List->entries();
    for (int row = 0; row < Sav_List->count() && static_cast<size_t>(row) < names.size(); ++row) {
        const std::string path = module.savePath(names[static_cast<size_t>(row)], documents);
        const std::optional<SaveHeader> header = readSaveHeaderOf(paths::resolve(path));
        Sav_List->item(row)->setToolTip(header ? toQString(describeSaveHeader(*header)) : QString());
    }
}

void TMainForm::saveChosen()
{
    const int row = Sav_List->currentRow();
    if (row < 0 || !Sav_List->item(row)) return;
    const QString named = Sav_List->item(row)->toolTip();
    if (!named.isEmpty()) StatusLine->setText(Sav_List->item(row)->text() + QStringLiteral(": ") + named);
}

void TMainForm::Button_LoadClick(QObject*)
{
    if (!state_.module) return;
    const GameModule& module = *state_.module;
    const std::string name = fileNamePart(Sav_List->selectedPath());
    if (!settleUnsavedEdits("loading " + name)) return;
    state_.SavPath = module.savePath(name, DocumentsFolder());

    SaveDocument& document = state_.document;
    if (Status status = document.load(state_.SavPath, module.counts()); !status) {
        // The save loaded before, if any, stays in memory and is what a save writes.
        std::string outcome = "Could not load " + status.message();
        outcome += document.loaded() ? "; still editing " + fileNamePart(document.path()) : "; nothing loaded";
        reportFailure(outcome);
    } else {
        Edits->clear();
        RefreshSaveViews();
        setStatus("Loaded " + name + ": " + countOf(SaveDocument::kEditableSlots, "slots") + ", " +
                  countOf(document.stacks(), "stacks"));
    }
    showUnsavedCount();
    // Saving writes the loaded save back to its own file, so it needs a loaded save.
    Button_Save->setEnabled(document.loaded());
}

void TMainForm::Button_SaveClick(QObject*) { (void)saveDocument(); }

bool TMainForm::saveDocument()
{
    SaveDocument& document = state_.document;
    SaveWriter::Outcome outcome = document.writeBack();
    showUnsavedCount();
    if (!outcome.status) {
        reportFailure("Not saved: " + outcome.status.message());
        return false;
    }
    if (!outcome.written) {
        setStatus(fileNamePart(document.path()) + " has no unsaved changes; nothing was written");
        return true;
    }
    std::string text = "Saved " + fileNamePart(document.path());
    if (!outcome.backupPath.empty())
        text += " (backup of the original: " + std::filesystem::path(outcome.backupPath).filename().string() + ")";
    setStatus(text);
    return true;
}

}  // namespace dv
