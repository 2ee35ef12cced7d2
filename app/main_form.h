#pragma once
// The editor's one window. Every control is a member under the name the handlers and the
// interface language file use (also its objectName, so it can be found by name). The pages
// of the page control are widgets that own their controls, their state and their handlers;
// the window names their controls, wires every event to its handler and runs the jobs that
// span pages. The handlers live in the files of the subsystem they serve:
//   app/main_form.cpp          construction, wiring, OnShow, the undo stack, the list filter,
//                              the layout that grows with the window, dropped saves
//   app/window_menus.cpp       the menu bar and its shortcuts, the Keys and About texts
//   app/module_handlers.cpp    Button_ModSelectClick, Button_LoadClick, Button_SaveClick,
//                              DocumentsFolder, another module, the documents and game
//                              folders, opening a save by its path, the save list's watcher
//   app/backup_handlers.cpp    the loaded save's backups: restoring one, how many are kept
//   app/changed_on_disk.cpp    a save refused because its file changed on disk: reload and
//                              make the edits again, or overwrite
//   app/language_handlers.cpp  loadJMlanguage, Button_LanguageClick
//   app/equipment_page.cpp     the equipment page: Button_itemClick
//   app/party_page.cpp         the party page: TrpcountSliderChange, Button_Trp_injectClick,
//                              Button_Trp_outjectClick
//   app/bag_page.cpp           the bag page
#include "app/bag_page.h"
#include "app/character_page.h"
#include "app/editor_page.h"
#include "app/editor_state.h"
#include "app/equipment_page.h"
#include "app/party_page.h"
#include "lang/languagedb.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QMenuBar;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QUndoStack;

namespace dv {

class FileListBox;
class SlotLabel;

class TMainForm : public QWidget, public PageHost {
    Q_OBJECT
public:
    explicit TMainForm(EditorState& state, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The menu bar above the client area, which holds every control below.
    QMenuBar* MenuBar = nullptr;
    QWidget* Client = nullptr;

    // Controls, in declared order. Those on a page are the page's own (its children, made
    // by it); the window keeps each under its name too.
    QPushButton* Button_ModSelect = nullptr;
    FileListBox* Mod_List = nullptr;
    FileListBox* Sav_List = nullptr;
    QPushButton* Button_Load = nullptr;
    FileListBox* Lan_List = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Language = nullptr;
    QTabWidget* PageControl1 = nullptr;
    EquipmentPage* TabSheet1 = nullptr;
    PartyPage* TabSheet2 = nullptr;
    QListWidget* ListBox_Item = nullptr;
    QListWidget* ListBox_itemmodifer = nullptr;
    SlotLabel* Button_weapon1 = nullptr;
    SlotLabel* Button_weapon2 = nullptr;
    SlotLabel* Button_weapon3 = nullptr;
    SlotLabel* Button_weapon4 = nullptr;
    SlotLabel* Button_leg = nullptr;
    SlotLabel* Button_body = nullptr;
    SlotLabel* Button_head = nullptr;
    SlotLabel* Button_hand = nullptr;
    SlotLabel* Button_horse = nullptr;
    QListWidget* TrpList = nullptr;
    QListWidget* Inparty_trp_list = nullptr;
    QPushButton* Button_Trp_inject = nullptr;
    QSlider* TrpcountSlider = nullptr;
    QPushButton* Button_Trp_outject = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    // The interface captions read from EditorUI.csv when the window is shown.
    Languagedb UiLanguage;
    // Under the controls: the outcome of every module choice, load, save, edit and language
    // switch, wrapped so the whole text shows; above it, how many changes are unsaved.
    QLabel* StatusLine = nullptr;
    // Under the page control: one filter over the item, modifier and troop lists (Ctrl+F,
    // Esc clears it) and the kind of item to list.
    QLineEdit* FilterEdit = nullptr;
    QComboBox* KindChoice = nullptr;
    QLabel* UnsavedMarker = nullptr;
    // A third page: the player's bag, with its own controls (BagList, Button_BagPut ...).
    BagPage* TabSheet3 = nullptr;
    CharacterPage* TabSheet4 = nullptr;
    // The edits of every page since the save was loaded, for undo (Ctrl+Z) and redo
    // (Ctrl+Shift+Z, Ctrl+Y).
    QUndoStack* Edits = nullptr;
    // Re-reads the save list when a file is added to, removed from or renamed in its folder.
    QFileSystemWatcher* SaveWatcher = nullptr;
    // The menu: each action is also a child of the window under the name given here.
    QMenu* FileMenu = nullptr;
    QMenu* RecentMenu = nullptr;
    // File menu "Restore a backup...", enabled while a save is loaded.
    QAction* RestoreBackupAction = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ModuleMenu = nullptr;
    QMenu* HelpMenu = nullptr;

    // The window's own event handlers; each runs inside the exception display. The pages'
    // handlers are theirs.
    void Button_ModSelectClick(QObject* sender);
    void Button_LoadClick(QObject* sender);
    void Button_SaveClick(QObject* sender);
    void Button_LanguageClick(QObject* sender);
    void loadJMlanguage(QObject* sender);

    // Fills every page's catalogue lists from the module's catalogues; false without a module.
    bool FillCatalogueLists();
    // Hides the catalogue rows the filter and the kind choice leave out; row i stays entry i.
    void applyFilter();
    // The documents folder, read afresh (the registry may throw).
    std::string DocumentsFolder();
    // Each save's tooltip names whose it is (its header: save name, player, level, days
    // played); choosing a save shows the same in the status line.
    void nameSaves(const GameModule& module, const std::string& documents);
    void saveChosen();
    // Shows the loaded save on every page.
    void RefreshSaveViews();

    // The slot label showing equipment slot k (0..8), by the slot table's order.
    SlotLabel* slotLabel(int k) const;
    void setStatus(const std::string& narrowText) override;
    // Shows a failure in the status line and in the error box, whole.
    void reportFailure(const std::string& narrowText);
    // Before unsaved edits would be lost (`what` says by what): asks Save, Discard or Cancel.
    // True when the caller may go on: nothing was unsaved, the edits were saved, or the
    // user discarded them.
    bool settleUnsavedEdits(const std::string& what);

    EditorState& state() override { return state_; }

    // Menu jobs (each runs inside the exception display when chosen).
    // Lets the player choose a module again, after asking about unsaved edits: the module
    // button is enabled and the module list takes focus.
    void chooseAnotherModule();
    // Reads the module's save list again, naming each save.
    void reloadSaveList();
    // Makes `folder` the documents folder and reads the save list from it.
    void useDocumentsFolder(const std::string& folder);
    // Makes `folder` the game folder: the module list is read from it and a module is chosen
    // again. False (after telling why) when it is not a game folder.
    bool useGameFolder(const std::string& folder);
    // Opens the save at `path`: its module and documents folder are taken from the folder it
    // lies in (<documents>/Dremvale Savegames/<module>/), else the module chosen is used.
    void openSave(const std::string& path);
    // Lets the player choose one of the loaded save's backups (RestoreDialog) and puts it
    // back, after asking about unsaved edits; the window then shows the save as restored.
    void restoreBackup();
    // The saves opened in this and earlier runs, newest first.
    std::vector<std::string> recentSaves() const;

    // How the window handles a save its file changed under: asked when Save is refused for
    // it. Reload makes every edit in the undo history again on the file's new bytes (those
    // whose records no longer hold what the edit found there are left out and listed), and
    // writes nothing; overwrite makes them again whatever the records hold, then saves.
    // True when the document was read again.
    bool reloadAndReapply(bool overwrite);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    // File menu: kept in one place so further file jobs are added here.
    void buildFileMenu();
    void fillRecentMenu();
    void rememberRecent(const std::string& path);
    void showKeys();
    void showAbout();
    // Places the window's controls for a client area of `client`; at the design size each
    // stands where it was designed.
    void layOutControls(const QSize& client);
    // The module button's job, for the module named `name` (its folder name). False when the
    // player kept unsaved edits of another module's save (nothing changed then).
    bool chooseModule(const std::string& name);
    // Forgets the loaded save and what the pages show of it (another module or game folder).
    void dropDocument();
    // Reads the save list again, quietly; keeps the chosen save chosen.
    void rereadSaveList();
    // Loads the save at `path` (as built) into the document; `name` names it in messages.
    void loadSave(const std::string& path, const std::string& name);
    // Follows the save list's folder for files added, removed or renamed.
    void watchSaveFolder();
    // Asks and answers a save refused because the file changed on disk; true when saved.
    bool settleChangedOnDisk(const std::string& message);
    void buildControls();
    void buildPages();
    void bindHandlers();
    // Runs `call` on every page of the page control, in page order.
    void forEachPage(const std::function<void(EditorPage&)>& call);
    void recordEdit(EditSteps steps, const std::string& narrowText) override;
    // Puts an edit the document has made onto the undo stack, without telling.
    void pushEdit(EditSteps steps, const std::string& narrowText);
    void showUnsavedCount();
    // Gives the document the number of backups a write keeps, from the settings file; a
    // value that is no whole number from 0 keeps the default, and the text returned says so.
    std::string applyKeptBackups();
    // Writes the document back; false (after telling why) when it was not saved.
    bool saveDocument();

    EditorState& state_;
    bool shown_ = false;
};

}  // namespace dv
