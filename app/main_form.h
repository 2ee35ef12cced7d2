#pragma once
// The editor's one window. Every control is a member under the name the handlers and the
// interface language file use (also its objectName, so it can be found by name). The pages
// of the page control are widgets that own their controls, their state and their handlers;
// the window names their controls, wires every event to its handler and runs the jobs that
// span pages. The handlers live in the files of the subsystem they serve:
//   app/main_form.cpp          construction, wiring, OnShow, the undo stack, the list filter
//   app/module_handlers.cpp    Button_ModSelectClick, Button_LoadClick, Button_SaveClick,
//                              DocumentsFolder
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

class QComboBox;
class QLabel;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildPages();
    void bindHandlers();
    // Runs `call` on every page of the page control, in page order.
    void forEachPage(const std::function<void(EditorPage&)>& call);
    void recordEdit(EditSteps steps, const std::string& narrowText) override;
    void showUnsavedCount();
    // Writes the document back; false (after telling why) when it was not saved.
    bool saveDocument();

    EditorState& state_;
    bool shown_ = false;
};

}  // namespace dv
