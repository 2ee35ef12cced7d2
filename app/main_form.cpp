// The window's construction: every control with its place, caption, Tag and settings, and
// the binding of each event to its handler through the exception display.
#include "app/main_form.h"

#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/kind_filter.h"
#include "app/slot_label.h"
#include "app/unsaved_question.h"
#include "catalogues/equipment_slots.h"
#include "platform/error_box.h"
#include "app/exception_display.h"
#include "app/file_list_box.h"
#include "app/qt_text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QUndoStack>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <array>
#include <cmath>
#include <numbers>

namespace dv {
namespace {

// Window, in pixels at 96 dots per inch. The client area holds the controls' design area
// (780 x 327), a row beneath the page control with the list filter, and the status line under
// it, wrapped over up to three lines.
// The unsaved-changes marker sits at the foot of the command column.
constexpr QPoint kWindowPlace(195, 139);
constexpr QSize kClientSize(780, 396);
constexpr int kFontPixels = 11;  // 8 points at 96 dots per inch
constexpr int kListItemHeight = 13;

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

// Controls on the equipment page.
constexpr QRect kListBoxItem(0, 4, 137, 281);
constexpr QRect kListBoxItemmodifer(144, 4, 145, 281);

// Controls on the bag page.
constexpr QRect kBagList(8, 8, 361, 281);
constexpr QRect kButtonBagPut(384, 8, 201, 27);
constexpr QRect kButtonBagEmpty(384, 42, 201, 27);
constexpr QRect kButtonBagUp(384, 90, 97, 27);
constexpr QRect kButtonBagDown(488, 90, 97, 27);
constexpr QRect kBagState(384, 130, 201, 150);

// Controls on the party page.
constexpr QRect kImage1(416, 16, 145, 153);
constexpr QRect kLabel2(504, 176, 69, 13);
constexpr QRect kTrpList(8, 16, 137, 249);
constexpr QRect kInpartyTrpList(264, 16, 145, 249);
constexpr QRect kButtonTrpInject(152, 160, 105, 33);
constexpr QRect kTrpcountSlider(152, 200, 105, 41);
constexpr QRect kButtonTrpOutject(152, 48, 105, 33);

// The four command buttons carry the index of their caption in the interface language table.
constexpr int kTagModSelect = 9;
constexpr int kTagLoad = 10;
constexpr int kTagSave = 11;
constexpr int kTagLanguage = 12;

constexpr int kTroopCountTickEvery = 100;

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

// Rows of one fixed height, so a short list shows as many entries as it was designed for.
class FixedRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kListItemHeight);
        return size;
    }
};

// Names a control, places it and gives it its Tag.
template <typename Control>
Control* place(Control* control, const char* name, const QRect& geometry, int tag = 0)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setProperty("Tag", tag);
    return control;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const char* caption, int tag = 0)
{
    auto* button = place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry, tag);
    button->setAutoDefault(false);
    return button;
}

QListWidget* withFixedRows(QListWidget* list)
{
    list->setItemDelegate(new FixedRowHeightDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QListWidget* makeList(QWidget* parent, const char* name, const QRect& geometry)
{
    return place(withFixedRows(new QListWidget(parent)), name, geometry);
}

FileListBox* makeFileList(QWidget* parent, const char* name, const QRect& geometry, paths::EntryKind kind,
                          const char* mask)
{
    auto* list = new FileListBox(kind, mask, parent);
    withFixedRows(list);
    return place(list, name, geometry);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = place(new QLabel(parent), name, geometry);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The party page's picture: a shield with a gold chevron and three stars, drawn at its
// natural size.
QPixmap drawCrest(QSize size)
{
    QPixmap crest(size);
    crest.fill(Qt::transparent);
    QPainter painter(&crest);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    const qreal margin = 6;
    QPainterPath shield;
    shield.moveTo(margin, margin);
    shield.lineTo(w - margin, margin);
    shield.lineTo(w - margin, h * 0.5);
    shield.cubicTo(w - margin, h * 0.78, w * 0.72, h * 0.9, w / 2, h - margin);
    shield.cubicTo(w * 0.28, h * 0.9, margin, h * 0.78, margin, h * 0.5);
    shield.closeSubpath();

    QLinearGradient field(0, 0, w, h);
    field.setColorAt(0, QColor(0x2f, 0x4f, 0x8f));
    field.setColorAt(1, QColor(0x14, 0x24, 0x4a));
    painter.setPen(QPen(QColor(0x3a, 0x2a, 0x10), 3));
    painter.setBrush(field);
    painter.drawPath(shield);

    painter.setClipPath(shield);
    QPainterPath chevron;
    chevron.moveTo(margin, h * 0.72);
    chevron.lineTo(w / 2, h * 0.38);
    chevron.lineTo(w - margin, h * 0.72);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xd9, 0xb2, 0x3c), 14, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(chevron);

    painter.setClipping(false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xe6, 0xc0));
    const QPointF stars[] = {{w * 0.3, h * 0.2}, {w * 0.7, h * 0.2}, {w / 2, h * 0.68}};
    for (const QPointF& centre : stars) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? 9.0 : 4.0;
            const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        painter.drawPolygon(star);
    }
    return crest;
}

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
    Mod_List = makeFileList(this, "Mod_List", kModList, paths::EntryKind::Folders, "modules/*.*");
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
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setProperty("Tag", 0);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setProperty("Tag", 0);
    PageControl1->addTab(TabSheet1, QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet2, QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Bag"));
    PageControl1->setCurrentWidget(TabSheet2);

    ListBox_Item = makeList(TabSheet1, "ListBox_Item", kListBoxItem);
    ListBox_itemmodifer = makeList(TabSheet1, "ListBox_itemmodifer", kListBoxItemmodifer);
    for (int slot = 0; slot < static_cast<int>(kSlotLabels.size()); ++slot) {
        const SlotLabelPlace& where = kSlotLabels[static_cast<size_t>(slot)];
        const std::string name(kEquipmentSlots[static_cast<size_t>(slot)].captionKey);
        auto* label = place(new SlotLabel(TabSheet1), name.c_str(), where.geometry, slot);
        label->setText(QString::fromLatin1(name.c_str()));
        this->*where.member = label;
    }

    Image1 = place(new QLabel(TabSheet2), "Image1", kImage1);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->setPixmap(drawCrest(kImage1.size()));
    Label2 = makeLabel(TabSheet2, "Label2", kLabel2, QStringLiteral("Count"));
    TrpList = makeList(TabSheet2, "TrpList", kTrpList);
    Inparty_trp_list = makeList(TabSheet2, "Inparty_trp_list", kInpartyTrpList);
    Button_Trp_inject = makeButton(TabSheet2, "Button_Trp_inject", kButtonTrpInject, "--------------->");
    TrpcountSlider = place(new QSlider(Qt::Horizontal, TabSheet2), "TrpcountSlider", kTrpcountSlider);
    TrpcountSlider->setRange(SaveDocument::kMinStackCount, SaveDocument::kMaxStackCount);
    TrpcountSlider->setValue(SaveDocument::kMinStackCount);
    TrpcountSlider->setTickPosition(QSlider::TicksAbove);
    TrpcountSlider->setTickInterval(kTroopCountTickEvery);
    Button_Trp_outject = makeButton(TabSheet2, "Button_Trp_outject", kButtonTrpOutject, "<--------------");

    BagList = makeList(TabSheet3, "BagList", kBagList);
    Button_BagPut = makeButton(TabSheet3, "Button_BagPut", kButtonBagPut, "Put the chosen item here");
    Button_BagEmpty = makeButton(TabSheet3, "Button_BagEmpty", kButtonBagEmpty, "Empty this slot");
    Button_BagUp = makeButton(TabSheet3, "Button_BagUp", kButtonBagUp, "Move up");
    Button_BagDown = makeButton(TabSheet3, "Button_BagDown", kButtonBagDown, "Move down");
    BagState = makeLabel(TabSheet3, "BagState", kBagState, QString());
    BagState->setWordWrap(true);
    BagState->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FilterEdit = place(new QLineEdit(this), "FilterEdit", kFilterEdit);
    FilterEdit->setPlaceholderText(QStringLiteral("Find an item, modifier or troop (Ctrl+F)"));
    FilterEdit->setClearButtonEnabled(true);
    KindChoice = place(new QComboBox(this), "KindChoice", kKindChoice);
    for (const KindFilter& filter : kKindFilters) KindChoice->addItem(QString::fromLatin1(filter.caption));
    for (QListWidget* list : {ListBox_Item, ListBox_itemmodifer, TrpList}) list->viewport()->installEventFilter(this);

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

void TMainForm::bindHandlers()
{
    const auto bindClick = [this](QPushButton* button, void (TMainForm::*handler)(QObject*)) {
        connectGuarded(button, &QPushButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    };
    bindClick(Button_ModSelect, &TMainForm::Button_ModSelectClick);
    bindClick(Button_Load, &TMainForm::Button_LoadClick);
    bindClick(Button_Save, &TMainForm::Button_SaveClick);
    bindClick(Button_Language, &TMainForm::Button_LanguageClick);
    bindClick(Button_Trp_inject, &TMainForm::Button_Trp_injectClick);
    bindClick(Button_Trp_outject, &TMainForm::Button_Trp_outjectClick);
    bindClick(Button_BagPut, &TMainForm::Button_BagPutClick);
    bindClick(Button_BagEmpty, &TMainForm::Button_BagEmptyClick);
    connectGuarded(Button_BagUp, &QPushButton::clicked, this, [this] { moveBagSlot(-1); });
    connectGuarded(Button_BagDown, &QPushButton::clicked, this, [this] { moveBagSlot(+1); });
    for (const SlotLabelPlace& where : kSlotLabels) {
        SlotLabel* label = this->*where.member;
        connectGuarded(label, &SlotLabel::clicked, this, [this, label] { Button_itemClick(label); });
    }
    connectGuarded(TrpcountSlider, &QSlider::valueChanged, this, [this] { TrpcountSliderChange(TrpcountSlider); });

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
    connectGuarded(ListBox_Item, &QListWidget::currentRowChanged, this, [this] { markModifiers(); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connectGuarded(find, &QShortcut::activated, this, [this] {
        FilterEdit->setFocus(Qt::ShortcutFocusReason);
        FilterEdit->selectAll();
    });
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), FilterEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connectGuarded(clear, &QShortcut::activated, this, [this] { FilterEdit->clear(); });
}

bool TMainForm::editable() const
{
    return state_.module && state_.module->cataloguesLoaded() && state_.document.loaded();
}

void TMainForm::pushEdit(std::unique_ptr<DocumentEdit> edit, const std::string& narrowText)
{
    Edits->push(edit.release());
    RefreshSaveViews();
    setStatus(narrowText + " (Ctrl+Z undoes)");
    showUnsavedCount();
}

std::function<void(const std::string&, bool)> TMainForm::editApplied()
{
    return [this](const std::string& text, bool undone) {
        RefreshSaveViews();
        setStatus((undone ? "Undone: " : "Redone: ") + text);
        showUnsavedCount();
    };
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

SlotLabel* TMainForm::slotLabel(int k) const
{
    if (k < 0 || k >= static_cast<int>(kSlotLabels.size())) return nullptr;
    return this->*kSlotLabels[static_cast<size_t>(k)].member;
}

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
