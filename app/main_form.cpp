// The window's construction: every control with its place, caption, Tag and settings (the
// pages make their own), the binding of each event to its handler through the exception
// display, and what spans the pages: the list filter, the undo stack and the status line.
#include "app/main_form.h"

#include "app/character_page.h"
#include "app/control_factory.h"
#include "app/exception_display.h"
#include "app/file_list_box.h"
#include "app/form_controls.h"
#include "app/qt_text.h"
#include "app/slot_label.h"
#include "app/unsaved_question.h"
#include "catalogues/equipment_slots.h"
#include "platform/error_box.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QUndoStack>

#include <algorithm>
#include <array>

namespace dv {
namespace {

// Window, in pixels at 96 dots per inch. The client area holds the controls' design area
// (780 x 327), a row beneath the page control with the list filter, and the status line under
// it, wrapped over up to three lines.
// The unsaved-changes marker sits at the foot of the command column.
constexpr QPoint kWindowPlace(195, 139);
constexpr QSize kClientSize(780, 396);
constexpr int kFontPixels = 11;  // 8 points at 96 dots per inch

// Controls on the window.
constexpr QRect kLabel1(632, 296, 113, 13);
constexpr QRect kButtonModSelect(624, 72, 145, 25);
constexpr QRect kModList(624, 8, 145, 57);
constexpr QRect kSavList(624, 104, 145, 57);
constexpr QRect kButtonLoad(624, 168, 73, 25);
constexpr QRect kLanList(624, 200, 145, 57);
constexpr QRect kButtonSave(696, 168, 73, 25);
constexpr QRect kButtonLanguage(624, 264, 145, 25);
constexpr QRect kPageControl1(8, 0, 609, 321);
constexpr QRect kFilterEdit(8, 325, 289, 22);
constexpr QRect kKindChoice(304, 325, 185, 22);
constexpr QRect kStatusLine(8, 352, 761, 42);
constexpr QRect kUnsavedMarker(624, 310, 145, 13);

// The four command buttons carry the index of their caption in the interface language table.
constexpr int kTagModSelect = 9;
constexpr int kTagLoad = 10;
constexpr int kTagSave = 11;
constexpr int kTagLanguage = 12;

// The slot labels in slot order: the Tag is the equipment slot each one shows, the name and
// first caption its caption key (catalogues/equipment_slots.h).
struct SlotLabelPlace {
    SlotLabel* TMainForm::*member;
    QRect geometry;
};
constexpr std::array<SlotLabelPlace, kEquipmentSlotCount> kSlotLabels{{
    {&TMainForm::Button_weapon1, QRect(512, 16, 81, 57)},
    {&TMainForm::Button_weapon2, QRect(512, 88, 81, 57)},
    {&TMainForm::Button_weapon3, QRect(512, 160, 81, 57)},
    {&TMainForm::Button_weapon4, QRect(512, 228, 81, 57)},
    {&TMainForm::Button_head, QRect(392, 16, 81, 57)},
    {&TMainForm::Button_body, QRect(392, 88, 81, 57)},
    {&TMainForm::Button_leg, QRect(392, 160, 81, 57)},
    {&TMainForm::Button_hand, QRect(296, 88, 81, 57)},
    {&TMainForm::Button_horse, QRect(296, 228, 81, 57)},
}};

}  // namespace

TMainForm::TMainForm(EditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    QFont windowFont(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(kFontPixels);
    setFont(windowFont);
    move(kWindowPlace);
    resize(kClientSize);

    buildControls();
    bindHandlers();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildControls()
{
    Label1 = makeLabel(this, "Label1", kLabel1, QStringLiteral("Dremvale editor"));
    Button_ModSelect = makeButton(this, "Button_ModSelect", kButtonModSelect, "Button_ModSelect", kTagModSelect);
    Mod_List = makeFileList(this, "Mod_List", kModList, paths::EntryKind::Folders, GameModule::kModulesMask);
    Sav_List = makeFileList(this, "Sav_List", kSavList, paths::EntryKind::Files, "*.*");
    Button_Load = makeButton(this, "Button_Load", kButtonLoad, "Button_Load", kTagLoad);
    Lan_List = makeFileList(this, "Lan_List", kLanList, paths::EntryKind::Folders, "*.*");
    Button_Save = makeButton(this, "Button_Save", kButtonSave, "Button_Save", kTagSave);
    Button_Language = makeButton(this, "Button_Language", kButtonLanguage, "Button_Language", kTagLanguage);
    // A module must be chosen before anything can be loaded, saved or translated.
    Button_Load->setEnabled(false);
    Button_Save->setEnabled(false);
    Button_Language->setEnabled(false);

    PageControl1 = place(new QTabWidget(this), "PageControl1", kPageControl1);
    buildPages();

    FilterEdit = place(new QLineEdit(this), "FilterEdit", kFilterEdit);
    FilterEdit->setPlaceholderText(QStringLiteral("Find an item, modifier or troop (Ctrl+F)"));
    FilterEdit->setClearButtonEnabled(true);
    KindChoice = place(new QComboBox(this), "KindChoice", kKindChoice);
    for (const KindFilter& filter : kKindFilters) KindChoice->addItem(QString::fromLatin1(filter.caption));

    StatusLine = makeLabel(this, "StatusLine", kStatusLine, QString());
    StatusLine->setWordWrap(true);
    StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    UnsavedMarker = makeLabel(this, "UnsavedMarker", kUnsavedMarker, QString());
    UnsavedMarker->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Edits = new QUndoStack(this);
    Edits->setObjectName(QStringLiteral("Edits"));

    setTabOrder(Button_ModSelect, Mod_List);
    setTabOrder(Mod_List, Sav_List);
    setTabOrder(Sav_List, Button_Load);
    setTabOrder(Button_Load, Lan_List);
    setTabOrder(Lan_List, Button_Save);
    setTabOrder(Button_Save, Button_Language);
    setTabOrder(Button_Language, PageControl1);
    setTabOrder(PageControl1, ListBox_Item);
    setTabOrder(ListBox_Item, ListBox_itemmodifer);
    setTabOrder(ListBox_itemmodifer, TrpList);
    setTabOrder(TrpList, Inparty_trp_list);
    setTabOrder(Inparty_trp_list, Button_Trp_inject);
    setTabOrder(Button_Trp_inject, TrpcountSlider);
    setTabOrder(TrpcountSlider, Button_Trp_outject);
}

// The pages make their controls; the window keeps each under its name. A page added to the
// page control is filled, filtered and refreshed with the others.
void TMainForm::buildPages()
{
    TabSheet1 = new EquipmentPage(*this);
    ListBox_Item = TabSheet1->ListBox_Item;
    ListBox_itemmodifer = TabSheet1->ListBox_itemmodifer;
    for (int slot = 0; slot < static_cast<int>(kSlotLabels.size()); ++slot) {
        const SlotLabelPlace& where = kSlotLabels[static_cast<size_t>(slot)];
        const std::string name(kEquipmentSlots[static_cast<size_t>(slot)].captionKey);
        this->*where.member = TabSheet1->addSlotLabel(slot, name.c_str(), where.geometry);
    }

    TabSheet2 = new PartyPage(*this);
    Image1 = TabSheet2->Image1;
    Label2 = TabSheet2->Label2;
    TrpList = TabSheet2->TrpList;
    Inparty_trp_list = TabSheet2->Inparty_trp_list;
    Button_Trp_inject = TabSheet2->Button_Trp_inject;
    TrpcountSlider = TabSheet2->TrpcountSlider;
    Button_Trp_outject = TabSheet2->Button_Trp_outject;

    TabSheet3 = new BagPage(*this, *TabSheet1);

    PageControl1->addTab(TabSheet1, QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet2, QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Bag"));
    TabSheet4 = new CharacterPage(*this);
    PageControl1->addTab(TabSheet4, QStringLiteral("Character"));
    PageControl1->setCurrentWidget(TabSheet2);
}

void TMainForm::bindHandlers()
{
    const auto bindClick = [this](QPushButton* button, auto* handlerOwner, auto handler) {
        connectGuarded(button, &QPushButton::clicked, this,
                       [button, handlerOwner, handler] { (handlerOwner->*handler)(button); });
    };
    bindClick(Button_ModSelect, this, &TMainForm::Button_ModSelectClick);
    bindClick(Button_Load, this, &TMainForm::Button_LoadClick);
    bindClick(Button_Save, this, &TMainForm::Button_SaveClick);
    bindClick(Button_Language, this, &TMainForm::Button_LanguageClick);
    bindClick(Button_Trp_inject, TabSheet2, &PartyPage::Button_Trp_injectClick);
    bindClick(Button_Trp_outject, TabSheet2, &PartyPage::Button_Trp_outjectClick);
    bindClick(TabSheet3->Button_BagPut, TabSheet3, &BagPage::Button_BagPutClick);
    bindClick(TabSheet3->Button_BagEmpty, TabSheet3, &BagPage::Button_BagEmptyClick);
    connectGuarded(TabSheet3->Button_BagUp, &QPushButton::clicked, this, [this] { TabSheet3->moveBagSlot(-1); });
    connectGuarded(TabSheet3->Button_BagDown, &QPushButton::clicked, this, [this] { TabSheet3->moveBagSlot(+1); });
    for (const SlotLabelPlace& where : kSlotLabels) {
        SlotLabel* label = this->*where.member;
        connectGuarded(label, &SlotLabel::clicked, this, [this, label] { TabSheet1->Button_itemClick(label); });
    }
    connectGuarded(TrpcountSlider, &QSlider::valueChanged, this,
                   [this] { TabSheet2->TrpcountSliderChange(TrpcountSlider); });
    connectGuarded(ListBox_Item, &QListWidget::currentRowChanged, this, [this] { TabSheet1->markModifiers(); });
    connectGuarded(Sav_List, &QListWidget::currentRowChanged, this, [this] { saveChosen(); });

    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
    const auto bindKey = [this](const QKeySequence& key, bool undo) {
        auto* shortcut = new QShortcut(key, this);
        connectGuarded(shortcut, &QShortcut::activated, this, [this, undo] {
            if (undo)
                Edits->undo();
            else
                Edits->redo();
        });
    };
    bindKey(QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    bindKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    bindKey(QKeySequence(Qt::CTRL | Qt::Key_Y), false);

    connectGuarded(FilterEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connectGuarded(KindChoice, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connectGuarded(find, &QShortcut::activated, this, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        FilterEdit->selectAll();
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), FilterEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connectGuarded(clear, &QShortcut::activated, this, [this] { FilterEdit->clear(); });
}

void TMainForm::forEachPage(const std::function<void(EditorPage&)>& call)
{
    for (int index = 0; index < PageControl1->count(); ++index)
        if (auto* page = dynamic_cast<EditorPage*>(PageControl1->widget(index))) call(*page);
}

bool TMainForm::FillCatalogueLists()
{
    if (!state_.module) return false;
    forEachPage([](EditorPage& page) { page.showCatalogues(); });
    applyFilter();
    return true;
}

void TMainForm::applyFilter()
{
    if (!state_.module) return;
    const ListFilter filter{fromQString(FilterEdit->text()),
                            kKindFilters.at(static_cast<size_t>(std::max(KindChoice->currentIndex(), 0)))};
    forEachPage([&filter](EditorPage& page) { page.applyFilter(filter); });
}

void TMainForm::RefreshSaveViews()
{
    if (!state_.module || !state_.document.loaded()) return;
    forEachPage([](EditorPage& page) { page.showSave(); });
}

void TMainForm::recordEdit(EditSteps steps, const std::string& narrowText)
{
    // What undo and redo do after their step: refresh, tell, count.
    const EditApplied applied = [this](const std::string& text, bool undone) {
        RefreshSaveViews();
        setStatus((undone ? "Undone: " : "Redone: ") + text);
        showUnsavedCount();
    };
    Edits->push(new DocumentEdit(std::move(steps), narrowText, applied));
    RefreshSaveViews();
    setStatus(narrowText + " (Ctrl+Z undoes)");
    showUnsavedCount();
}

void TMainForm::showUnsavedCount()
{
    const int changed = state_.document.loaded() ? state_.document.changedRecords() : 0;
    UnsavedMarker->setText(changed == 0 ? QString()
                                        : QStringLiteral("%1 unsaved change%2").arg(changed).arg(changed == 1 ? "" : "s"));
}

bool TMainForm::settleUnsavedEdits(const std::string& what)
{
    const SaveDocument& document = state_.document;
    if (!document.loaded() || !document.hasChanges()) return true;
    const int changed = document.changedRecords();
    const std::string text = fileNamePart(document.path()) + " has " + std::to_string(changed) + " unsaved change" +
                             (changed == 1 ? "" : "s") + ". Save before " + what + "?";
    switch (askUnsaved(text)) {
    case UnsavedChoice::Save: return saveDocument();
    case UnsavedChoice::Discard: return true;
    case UnsavedChoice::Cancel: break;
    }
    setStatus("Cancelled; the unsaved changes are still here");
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool close = true;
    runGuarded([&] { close = settleUnsavedEdits("closing"); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    runGuarded([this] { loadJMlanguage(this); });
}

SlotLabel* TMainForm::slotLabel(int k) const { return TabSheet1->slotLabel(k); }

void TMainForm::setStatus(const std::string& narrowText)
{
    StatusLine->setText(toQString(narrowText));
    StatusLine->setToolTip(StatusLine->text());
}

void TMainForm::reportFailure(const std::string& narrowText)
{
    setStatus(narrowText);
    showErrorBox(narrowText, kApplicationTitle);
}

}  // namespace dv
