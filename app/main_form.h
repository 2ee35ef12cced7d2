#pragma once
// The editor's one window. Every control is a member under the name the handlers and the
// interface language file use (also its objectName, so it can be found by name). The
// handlers live in the files of the subsystem they serve:
//   app/main_form.cpp          construction, OnShow
//   app/module_handlers.cpp    Button_ModSelectClick, Button_LoadClick, Button_SaveClick,
//                              DocumentsFolder
//   app/equipment_page.cpp     FillCatalogueLists, RefreshSaveViews, Button_itemClick
//   app/party_page.cpp         TrpcountSliderChange, Button_Trp_injectClick,
//                              Button_Trp_outjectClick
//   app/language_handlers.cpp  loadJMlanguage, Button_LanguageClick
#include "app/editor_state.h"
#include "lang/languagedb.h"

#include <QWidget>
#include <functional>
#include <memory>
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

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(EditorState& state, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Controls, in declared order.
    QPushButton* Button_ModSelect = nullptr;
    FileListBox* Mod_List = nullptr;
    FileListBox* Sav_List = nullptr;
    QPushButton* Button_Load = nullptr;
    FileListBox* Lan_List = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Language = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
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
    // A third page: the player's bag, 96 slots; row k is bag slot k. A click on "Put" puts
    // the item and modifier chosen on the equipment page into the chosen bag slot.
    QWidget* TabSheet3 = nullptr;
    QListWidget* BagList = nullptr;
    QPushButton* Button_BagPut = nullptr;
    QPushButton* Button_BagEmpty = nullptr;
    QPushButton* Button_BagUp = nullptr;
    QPushButton* Button_BagDown = nullptr;
    QLabel* BagState = nullptr;
    // The slot and stack edits since the save was loaded, for undo (Ctrl+Z) and redo
    // (Ctrl+Shift+Z, Ctrl+Y).
    QUndoStack* Edits = nullptr;

    // Event handlers; each runs inside the exception display.
    void Button_ModSelectClick(QObject* sender);
    void Button_LoadClick(QObject* sender);
    void Button_itemClick(QObject* sender);
    void Button_SaveClick(QObject* sender);
    void Button_LanguageClick(QObject* sender);
    void loadJMlanguage(QObject* sender);
    void TrpcountSliderChange(QObject* sender);
    void Button_Trp_outjectClick(QObject* sender);
    void Button_Trp_injectClick(QObject* sender);

    bool FillCatalogueLists();
    // Hides the catalogue rows the filter and the kind choice leave out; row i stays entry i.
    void applyFilter();
    std::string DocumentsFolder();
    void RefreshSaveViews();
    // The bag page's rows and state, from the loaded save.
    void RefreshBagView();
    void Button_BagPutClick(QObject* sender);
    void Button_BagEmptyClick(QObject* sender);
    // Swaps the chosen bag slot with the one above (-1) or below (+1).
    void moveBagSlot(int step);

    // The slot label showing equipment slot k (0..8), by the slot table's order.
    SlotLabel* slotLabel(int k) const;
    // Sets the status line (narrow text).
    void setStatus(const std::string& narrowText);
    // Shows a failure in the status line and in the error box, whole.
    void reportFailure(const std::string& narrowText);
    // Before unsaved edits would be lost (`what` says by what): asks Save, Discard or Cancel.
    // True when the caller may go on: nothing was unsaved, the edits were saved, or the
    // user discarded them.
    bool settleUnsavedEdits(const std::string& what);

    EditorState& state() { return state_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void bindHandlers();
    // Whether the pages may edit: a module's catalogues and a save are loaded.
    bool editable() const;
    // Records an edit the document has made, refreshes the views and tells it.
    void pushEdit(std::unique_ptr<class DocumentEdit> edit, const std::string& narrowText);
    void showUnsavedCount();
    // What undo and redo call: refresh, tell, count.
    std::function<void(const std::string&, bool)> editApplied();
    // Writes the document back; false (after telling why) when it was not saved.
    bool saveDocument();
    // Greys the modifiers the chosen item does not take.
    void markModifiers();
    // The tooltip of catalogue list `list` at row `row`, made when it is asked for.
    QString rowToolTip(const class QListWidget* list, int row) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    EditorState& state_;
    bool shown_ = false;
    int lastSlot_ = -1;  // the slot label clicked last, for the kind choice "fits the slot"
};

}  // namespace dv
