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
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace dv {
namespace {

// Window, in pixels at 96 dots per inch. The client area, under the menu bar, holds the
// controls' design area (780 x 327), a row beneath the page control with the list filter, and
// the status line under it, wrapped over up to three lines. This is its smallest size: a
// larger window gives the page control, the save list and the status line the extra room.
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

// The list filter's share of the extra width; the kind choice moves with it.
constexpr double kFilterWidthShare = 0.3;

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

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setMinimumSize(kClientSize);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(MenuBar);
    frame->addWidget(Client);

    buildControls();
    bindHandlers();
    buildMenus();
    Client->installEventFilter(this);
    resize(kClientSize.width(), kClientSize.height() + MenuBar->sizeHint().height());
    setAcceptDrops(true);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildControls()
{
    Label1 = makeLabel(Client, "Label1", kLabel1, QStringLiteral("Dremvale editor"));
    Button_ModSelect = makeButton(Client, "Button_ModSelect", kButtonModSelect, "Button_ModSelect", kTagModSelect);
    Mod_List = makeFileList(Client, "Mod_List", kModList, paths::EntryKind::Folders, GameModule::kModulesMask);
    Sav_List = makeFileList(Client, "Sav_List", kSavList, paths::EntryKind::Files, "*.*");
    Button_Load = makeButton(Client, "Button_Load", kButtonLoad, "Button_Load", kTagLoad);
    Lan_List = makeFileList(Client, "Lan_List", kLanList, paths::EntryKind::Folders, "*.*");
    Button_Save = makeButton(Client, "Button_Save", kButtonSave, "Button_Save", kTagSave);
    Button_Language = makeButton(Client, "Button_Language", kButtonLanguage, "Button_Language", kTagLanguage);
    // A module must be chosen before anything can be loaded, saved or translated.
    Button_Load->setEnabled(false);
    Button_Save->setEnabled(false);
    Button_Language->setEnabled(false);

    PageControl1 = place(new QTabWidget(Client), "PageControl1", kPageControl1);
    buildPages();

    FilterEdit = place(new QLineEdit(Client), "FilterEdit", kFilterEdit);
    FilterEdit->setPlaceholderText(QStringLiteral("Find an item, modifier or troop (Ctrl+F)"));
    FilterEdit->setClearButtonEnabled(true);
    KindChoice = place(new QComboBox(Client), "KindChoice", kKindChoice);
    for (const KindFilter& filter : kKindFilters) KindChoice->addItem(QString::fromLatin1(filter.caption));

    StatusLine = makeLabel(Client, "StatusLine", kStatusLine, QString());
    StatusLine->setWordWrap(true);
    StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    UnsavedMarker = makeLabel(Client, "UnsavedMarker", kUnsavedMarker, QString());
    UnsavedMarker->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Edits = new QUndoStack(this);
    Edits->setObjectName(QStringLiteral("Edits"));
    SaveWatcher = new QFileSystemWatcher(this);
    SaveWatcher->setObjectName(QStringLiteral("SaveWatcher"));

    setTabOrder(Button_ModSelect, Mod_List);
    setTabOrder(Mod_List, Sav_List);
    setTabOrder(Sav_List, Button_Load);
    setTabOrder(Button_Load, Lan_List);
    setTabOrder(Lan_List, Button_Save);
    setTabOrder(Button_Save, Button_Language);
    setTabOrder(Button_Language, PageControl1);
    setTabOrder(PageControl1, ListBox_Item);
    setTabOrder(ListBox_Item, ListBox_itemmodifer);
    // The slot labels take focus after the lists of their page, in slot order.
    QWidget* previous = ListBox_itemmodifer;
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
        setTabOrder(previous, slotLabel(slot));
        previous = slotLabel(slot);
    }
    setTabOrder(previous, TrpList);
    setTabOrder(TrpList, Inparty_trp_list);
    setTabOrder(Inparty_trp_list, Button_Trp_inject);
    setTabOrder(Button_Trp_inject, TrpcountSlider);
    setTabOrder(TrpcountSlider, TabSheet2->TrpcountSpin);
    setTabOrder(TabSheet2->TrpcountSpin, Button_Trp_outject);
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

    connectGuarded(FilterEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connectGuarded(KindChoice, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), FilterEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connectGuarded(clear, &QShortcut::activated, this, [this] { FilterEdit->clear(); });

    // The keyboard's ways to the edits: Delete empties a focused slot label, Enter in the
    // item list fills the slot used last, Enter in the troop list fills the chosen stack.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot)
        connectGuarded(slotLabel(slot), &SlotLabel::emptied, this, [this, slot] { TabSheet1->emptySlot(slot); });
    const auto onEnter = [this](QWidget* list, std::function<void()> job) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* enter = new QShortcut(QKeySequence(key), list, nullptr, nullptr, Qt::WidgetShortcut);
            connectGuarded(enter, &QShortcut::activated, this, job);
        }
    };
    onEnter(ListBox_Item, [this] { TabSheet1->putIntoLastSlot(); });
    onEnter(TrpList, [this] { TabSheet2->Button_Trp_injectClick(TrpList); });
    onEnter(Sav_List, [this] {
        if (Button_Load->isEnabled()) Button_LoadClick(Sav_List);
    });
    onEnter(Mod_List, [this] {
        if (Button_ModSelect->isEnabled()) Button_ModSelectClick(Mod_List);
    });
    connectGuarded(TabSheet2->TrpcountSpin, &QSpinBox::valueChanged, this,
                   [this] { TabSheet2->countChosen(TabSheet2->TrpcountSpin->value()); });
    // A file added, removed or renamed in the save folder shows in the save list.
    connectGuarded(SaveWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { reloadSaveList(); });
}

void TMainForm::layOutControls(const QSize& client)
{
    const QSize extra = client - kClientSize;
    const Growth right{.left = 1};
    const Growth rightLow{.left = 1, .top = 1};
    layOutGrowing({{Label1, kLabel1, rightLow},
                   {Button_ModSelect, kButtonModSelect, right},
                   {Mod_List, kModList, right},
                   {Sav_List, kSavList, {.left = 1, .height = 1}},
                   {Button_Load, kButtonLoad, rightLow},
                   {Lan_List, kLanList, rightLow},
                   {Button_Save, kButtonSave, rightLow},
                   {Button_Language, kButtonLanguage, rightLow},
                   {PageControl1, kPageControl1, {.width = 1, .height = 1}},
                   {FilterEdit, kFilterEdit, {.top = 1, .width = kFilterWidthShare}},
                   {KindChoice, kKindChoice, {.left = kFilterWidthShare, .top = 1}},
                   {StatusLine, kStatusLine, {.top = 1, .width = 1}},
                   {UnsavedMarker, kUnsavedMarker, rightLow}},
                  extra);
    // The pages' area grows exactly as the page control does.
    forEachPage([&extra](EditorPage& page) { page.layOut(extra); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Client && event->type() == QEvent::Resize) layOutControls(Client->size());
    return QWidget::eventFilter(watched, event);
}

namespace {

// The one local file a drag brings, when it is a save (its name ends in ".sav", any case).
std::optional<QString> droppedSave(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".sav"), Qt::CaseInsensitive))
        return std::nullopt;
    return url.toLocalFile();
}

}  // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedSave(event->mimeData())) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const std::optional<QString> save = droppedSave(event->mimeData());
    if (!save) return;
    event->acceptProposedAction();
    runGuarded([this, &save] { openSave(QFile::encodeName(*save).toStdString()); });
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

void TMainForm::pushEdit(EditSteps steps, const std::string& narrowText)
{
    // What undo and redo do after their step: refresh, tell, count.
    const EditApplied applied = [this](const std::string& text, bool undone) {
        RefreshSaveViews();
        setStatus((undone ? "Undone: " : "Redone: ") + text);
        showUnsavedCount();
    };
    Edits->push(new DocumentEdit(std::move(steps), narrowText, applied));
}

void TMainForm::recordEdit(EditSteps steps, const std::string& narrowText)
{
    pushEdit(std::move(steps), narrowText);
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
