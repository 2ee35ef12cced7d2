// Choosing a module, loading a save and writing it back. The module's paths, its catalogues
// and the rules of a save belong to the core (GameModule, SaveDocument); these handlers read
// the controls, ask the core and show what it answers.
#include "app/file_list_box.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "app/slot_label.h"

#include "app/exception_display.h"
#include "catalogues/equipment_slots.h"
#include "game/game_finder.h"
#include "game/save_location.h"
#include "game/startup_options.h"
#include "platform/documents_folder.h"
#include "platform/error_box.h"
#include "platform/paths.h"
#include "platform/system_text.h"
#include "save/save_header.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUndoStack>

#include <filesystem>

namespace dv {
namespace {

// Puts the number before the word as given, so countOf(3, "saves") gives "3 saves".
std::string countOf(int n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

// The result can be dropped: false means the player kept the unsaved edits and nothing changed.
void TMainForm::Button_ModSelectClick(QObject*) { (void)chooseModule(folderNameFromSelection(Mod_List->selectedPath())); }

// True means the module was switched to, not that it could be read: a failed catalogue read still
// returns true. A caller that needs the catalogues, as openSave does, must ask cataloguesLoaded()
// afterwards.
bool TMainForm::chooseModule(const std::string& name)
{
    // A save of the module before cannot stay open under another module's catalogues.
    if (state_.document.loaded()) {
        if (!settleUnsavedEdits("choosing another module")) return false;
        dropDocument();
    }
    state_.ModName = name;
    // emplace destroys the GameModule held before, so no reference to it may be used past this
    // line.
    GameModule& module = state_.module.emplace(state_.ModName);

    // Built in two parts. With 900 items, 40 modifiers, 700 troops and 3 saves it ends as "Module
    // X: 900 items, 40 modifiers, 700 troops; 3 saves in <folder>".
    std::string outcome;
    const Status status = module.loadCatalogues();
    if (status) {
        FillCatalogueLists();
        outcome = "Module " + module.name() + ": " + countOf(module.items.Count(), "items") + ", " +
                  countOf(module.modifiers.Count(), "modifiers") + ", " + countOf(module.troops.Count(), "troops");
    } else {
        outcome = "Module " + module.name() + " not read: " + status.message() + "; choose another one";
    }
    // Shown already here because DocumentsFolder below may throw; the catalogue result then still
    // stands in the status line.
    setStatus(outcome);

    Lan_List->setMask(module.languagesMask());
    const std::string documents = DocumentsFolder();
    // The list must be filled before nameSaves, which goes through its rows, and before the count
    // of saves is taken.
    Sav_List->setMask(module.savesMask(documents));
    nameSaves(module, documents);
    watchSaveFolder();
    outcome += "; " + countOf(Sav_List->count(), "saves") + " in " + paths::shown(module.saveFolder(documents));
    if (documents.empty()) outcome += " (no documents folder was found: choose it in the File menu)";
    setStatus(outcome);

    // A module that was read is kept until the Module menu asks for another; one that failed
    // can be chosen again at once.
    Button_ModSelect->setEnabled(!status);
    Button_Language->setEnabled(true);
    Button_Load->setEnabled(true);
    return true;
}

// Only opens the choice. The present module and its save stay in place until the module button is
// pressed and chooseModule drops them.
void TMainForm::chooseAnotherModule()
{
    if (state_.document.loaded() && !settleUnsavedEdits("choosing another module")) return;
    Button_ModSelect->setEnabled(true);
    Mod_List->reread();
    Mod_List->setFocus(Qt::OtherFocusReason);
    setStatus("Choose a module in the list and press " + captionOf(Button_ModSelect));
}

// Asks nothing, so callers settle unsaved edits first.
void TMainForm::dropDocument()
{
    // The undo steps belong to the document replaced on the next line and cannot apply to an empty
    // one.
    Edits->clear();
    state_.document = SaveDocument();
    state_.SavPath.clear();
    Inparty_trp_list->clear();
    TabSheet3->BagList->clear();
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
        SlotLabel* label = slotLabel(slot);
        // An empty slot shows its interface caption again, or its object name, such as
        // Button_head, when the language has no entry for it.
        const std::optional<std::string_view> caption = UiLanguage.Find(label->objectName().toStdString());
        setCaption(label, caption ? std::string(*caption) : label->objectName().toStdString());
        label->setMisfit(false);
        label->setToolTip(QString());
    }
    Button_Save->setEnabled(false);
    RestoreBackupAction->setEnabled(false);
    // Comes after the document is replaced, so the marker counts the empty one.
    showUnsavedCount();
}

void TMainForm::rereadSaveList()
{
    if (!state_.module) return;
    // Remembered by text, not by row: a file added or removed can shift the rows. When the chosen
    // file is gone, findItems returns nothing and no choice is restored.
    const QString chosen = Sav_List->currentItem() ? Sav_List->currentItem()->text() : QString();
    const std::string documents = DocumentsFolder();
    Sav_List->setMask(state_.module->savesMask(documents));
    nameSaves(*state_.module, documents);
    const QList<QListWidgetItem*> again = Sav_List->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !again.isEmpty()) {
        // Putting the choice back is not a new choice by the player; unblocked, its signal could
        // replace the status text.
        const QSignalBlocker quiet(Sav_List);
        Sav_List->setCurrentItem(again.front());
    }
    // The documents folder may have changed since the last reading, so the watch is moved along
    // with the list.
    watchSaveFolder();
}

void TMainForm::reloadSaveList()
{
    if (!state_.module) {
        setStatus("Choose a module first: the save list shows its saves");
        return;
    }
    rereadSaveList();
    setStatus(countOf(Sav_List->count(), "saves") + " in " + paths::shown(state_.module->saveFolder(DocumentsFolder())));
}

// Watches at most the present module's save folder: the old watch is dropped first, and without a
// module nothing is watched. useGameFolder relies on that after it resets the module.
void TMainForm::watchSaveFolder()
{
    // Qt warns when removePaths is given an empty list, hence the test.
    if (const QStringList watched = SaveWatcher->directories(); !watched.isEmpty()) SaveWatcher->removePaths(watched);
    if (!state_.module) return;
    const std::filesystem::path folder = paths::resolve(state_.module->saveFolder(DocumentsFolder()));
    std::error_code error;
    // With the error code, a missing or unreadable folder gives false here instead of an
    // exception, and is left unwatched.
    if (std::filesystem::is_directory(folder, error))
        SaveWatcher->addPath(QFile::decodeName(QByteArray::fromStdString(folder.string())));
}

void TMainForm::useDocumentsFolder(const std::string& folder)
{
    setDocumentsOverride(folder);
    if (!state_.module) {
        setStatus("Documents folder: " + folder + "; choose a module to see its saves");
        return;
    }
    reloadSaveList();
}

bool TMainForm::useGameFolder(const std::string& folder)
{
    // Checked before the question about unsaved edits, so the player is not asked to give them up
    // for a folder that cannot be used.
    if (!isGameFolder(folder)) {
        reportFailure(folder + ": not a game folder (it needs Modules and data/item_modifiers.txt)");
        return false;
    }
    if (state_.document.loaded() && !settleUnsavedEdits("opening another game folder")) return false;
    // Must succeed before anything is dropped; on failure the open module and save remain.
    const StartupOutcome entered = applyStartupOptions({folder, std::nullopt, std::nullopt});
    if (!entered.started()) {
        reportFailure(entered.message);
        return false;
    }
    dropDocument();
    state_.module.reset();
    state_.ModName.clear();
    Mod_List->reread();
    Sav_List->clear();
    Lan_List->clear();
    watchSaveFolder();
    Button_ModSelect->setEnabled(true);
    Button_Load->setEnabled(false);
    Button_Language->setEnabled(false);
    setStatus("Game folder " + folder + ": choose a module");
    return true;
}

void TMainForm::openSave(const std::string& path)
{
    const std::optional<SaveLocation> place = saveLocation(pathFromNarrow(path));
    if (place) {
        // Set before the save list is read, because rereadSaveList and chooseModule both take
        // their folder from DocumentsFolder.
        setDocumentsOverride(place->documents);
        // With the same module the loaded save stays open until the question further down. Another
        // module, or one whose catalogues failed, goes through chooseModule, which asks for itself
        // and drops the save.
        const bool sameModule = state_.module && state_.module->cataloguesLoaded() && state_.ModName == place->module;
        if (sameModule)
            rereadSaveList();
        else if (!chooseModule(place->module))
            return;
        // The module list shows folder names in brackets, so module X is looked up as "[X]".
        const QList<QListWidgetItem*> module = Mod_List->findItems(toQString("[" + place->module + "]"), Qt::MatchExactly);
        if (!module.isEmpty()) Mod_List->setCurrentItem(module.front());
        if (!state_.module->cataloguesLoaded()) return;  // the status line says why
    } else if (!state_.module || !state_.module->cataloguesLoaded()) {
        reportFailure(path + ": not in a module's save folder (<documents>/" + std::string(kSavegamesFolderName) +
                      "/<module>/), so choose its module first, then open it");
        return;
    }
    const std::string name = place ? place->file : narrowName(pathFromNarrow(path).filename());
    if (place) {
        const QList<QListWidgetItem*> listed = Sav_List->findItems(toQString(name), Qt::MatchExactly);
        if (!listed.isEmpty()) Sav_List->setCurrentItem(listed.front());
    }
    if (!settleUnsavedEdits("opening " + name)) return;
    // A save in a module's folder gets its path built as the Load button builds it; one from
    // elsewhere is loaded by the path given.
    loadSave(place ? state_.module->savePath(name, DocumentsFolder()) : path, name);
}

std::string TMainForm::DocumentsFolder() { return documentsFolder(); }

// Relies on row i of the list being entry i of entries(), so it must run after the mask is set. A
// save whose header cannot be read gets an empty tooltip, which saveChosen takes as nothing to
// tell.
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
    if (name.empty()) {
        setStatus("Choose a save in the list first");
        return;
    }
    if (!settleUnsavedEdits("loading " + name)) return;
    loadSave(module.savePath(name, DocumentsFolder()), name);
}

// Needs a chosen module, and unsaved edits already settled: a successful load clears the undo
// history.
void TMainForm::loadSave(const std::string& path, const std::string& name)
{
    state_.SavPath = path;
    SaveDocument& document = state_.document;
    if (Status status = document.load(state_.SavPath, state_.module->counts()); !status) {
        // The save loaded before, if any, stays in memory and is what a save writes.
        std::string outcome = "Could not load " + status.message();
        // Named from document.path(), since SavPath already holds the path that failed.
        outcome += document.loaded() ? "; still editing " + fileNamePart(document.path()) : "; nothing loaded";
        reportFailure(outcome);
    } else {
        // Cleared only once the load succeeded; after a failure the save still being edited keeps
        // its undo history.
        Edits->clear();
        RefreshSaveViews();
        setStatus("Loaded " + name + ": " + countOf(SaveDocument::kEditableSlots, "slots") + ", " +
                  countOf(document.stacks(), "stacks"));
        rememberRecent(document.fileSystemPath());
    }
    showUnsavedCount();
    // Saving writes the loaded save back to its own file, so it needs a loaded save.
    Button_Save->setEnabled(document.loaded());
    RestoreBackupAction->setEnabled(document.loaded());
}

void TMainForm::Button_SaveClick(QObject*) { (void)saveDocument(); }

// True also when there was nothing to write.
bool TMainForm::saveDocument()
{
    SaveDocument& document = state_.document;
    // Must come before writeBack so that the setting governs this write. Its complaint is held
    // back and added to the text after a successful write.
    const std::string keepProblem = applyKeptBackups();
    SaveWriter::Outcome outcome = document.writeBack();
    showUnsavedCount();
    // Tested before the general failure, because this refusal is answered by a question to the
    // player and may still end in a save.
    if (outcome.changedOnDisk) return settleChangedOnDisk(outcome.status.message());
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
    // The save itself succeeded by now, so trouble with old backups or the setting is added to the
    // message and does not change the result.
    if (!outcome.pruneProblem.empty()) text += "; " + outcome.pruneProblem;
    if (!keepProblem.empty()) text += "; " + keepProblem;
    setStatus(text);
    return true;
}

}  // namespace dv
