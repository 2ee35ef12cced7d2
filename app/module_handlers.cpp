// Choosing a module, loading a save and writing it back. Paths are built by plain
// concatenation of the literals below and kept as built (they appear in messages); the path
// layer maps them onto the file system when a file is opened or a folder listed.
#include "app/form_controls.h"
#include "app/main_form.h"
#include "platform/documents_folder.h"
#include "platform/file_list_box.h"

#include <QPushButton>

#include <filesystem>

namespace dv {
namespace {

const std::string kModules = "Modules\\";
const std::string kSaveFolder = "\\Dremvale Savegames\\";

std::string countOf(int n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

void TMainForm::Button_ModSelectClick(QObject*)
{
    state_.ModName = folderNameFromSelection(Mod_List->selectedPath());
    const std::string& mod = state_.ModName;
    const std::string itemPath = kModules + mod + "\\item_kinds1.txt";
    const std::string modifierPath = "data\\item_modifiers.txt";
    const std::string troopPath = kModules + mod + "\\troops.txt";

    // Each catalogue is read only when the one before it loaded.
    std::string outcome;
    Status status = state_.items.Load(itemPath);
    if (status) status = state_.modifiers.Load(modifierPath);
    if (status) status = state_.troops.Load(troopPath);
    if (status) {
        FillCatalogueLists();
        outcome = "Module " + mod + ": " + countOf(state_.items.Count(), "items") + ", " +
                  countOf(state_.modifiers.Count(), "modifiers") + ", " + countOf(state_.troops.Count(), "troops");
    } else {
        outcome = "Module " + mod + " not read: " + status.message();
    }
    setStatus(outcome);

    Lan_List->setMask(kModules + mod + "\\languages\\*.*");

    const std::string saveFolder = DocumentsFolder() + kSaveFolder + mod;
    Sav_List->setMask(saveFolder + "\\sg*.sav");
    outcome += "; " + countOf(Sav_List->count(), "saves") + " in " + saveFolder;
    setStatus(outcome);

    Button_ModSelect->setEnabled(false);
    Button_Language->setEnabled(true);
    Button_Load->setEnabled(true);
}

std::string TMainForm::DocumentsFolder() { return documentsFolder(); }

void TMainForm::Button_LoadClick(QObject*)
{
    const std::string name = fileNamePart(Sav_List->selectedPath());
    state_.SavPath = DocumentsFolder() + kSaveFolder + state_.ModName + "\\" + name;

    Dvsavfile& save = state_.save;
    if (Status status = save.Load(state_.SavPath); !status) {
        // The image loaded before, if any, stays in memory and is what a save writes.
        std::string outcome = "Could not load " + status.message();
        outcome += save.loaded() ? "; still editing " + fileNamePart(save.loadedPath()) : "; nothing loaded";
        setStatus(outcome);
    } else {
        state_.writer.noteLoaded(save);
        int stacks = save.IndexParty(state_.troops.Count());
        // Refreshed also when no stack was found, so the views never show another file.
        RefreshSaveViews();
        std::string outcome = "Loaded " + name + ": ";
        outcome += save.slotsLocated() ? countOf(Dvsavfile::kEditableSlots, "slots") : "equipment slots not found (" + save.slotsProblem() + ")";
        outcome += ", ";
        outcome += save.partyLocated() ? countOf(stacks, "stacks") : "party not found (" + save.partyProblem() + ")";
        setStatus(outcome);
    }
    // Saving writes the loaded image back to its own file, so it needs a loaded image.
    if (save.loaded()) Button_Save->setEnabled(true);
}

void TMainForm::Button_SaveClick(QObject*)
{
    const Dvsavfile& save = state_.save;
    SaveWriter::Outcome outcome = state_.writer.writeBack(save);
    if (!outcome.status) {
        setStatus("Not saved: " + outcome.status.message());
        return;
    }
    std::string text = "Saved " + fileNamePart(save.loadedPath());
    if (!outcome.backupPath.empty()) text += " (backup of the original: " + std::filesystem::path(outcome.backupPath).filename().string() + ")";
    setStatus(text);
}

}  // namespace dv
