/*
 * Shows the item and modifier lists beside the slot labels and turns the user's choices into slot
 * edits. The ways to fill or empty a slot end in putIntoSlot, which changes the document and then
 * hands the step to the host for undo. `lastSlot_` ties the handlers together: it is the target of
 * putIntoLastSlot and the slot the fits-slot filter judges by. A list row doubles as a catalogue
 * index, so filtering hides rows and never removes them. showCatalogues, applyFilter and showSave
 * use the module without a test, so one must be loaded before they run.
 */
#include "app/equipment_page.h"

#include "app/catalogue_lists.h"
#include "app/control_factory.h"
#include "app/form_controls.h"
#include "app/qt_text.h"
#include "app/row_tooltips.h"
#include "app/slot_label.h"
#include "catalogues/equipment_slots.h"
#include "catalogues/facts_text.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"
#include "catalogues/slot_fit.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace dv {
namespace {

constexpr QRect kListBoxItem(0, 4, 137, 281);
constexpr QRect kListBoxItemmodifer(144, 4, 145, 281);

// A slot's caption sits in the gap above its label, in a smaller face than the window's.
constexpr int kSlotCaptionHeight = 11;
constexpr int kSlotCaptionFontPixels = 9;
// The lists' shares of the extra width; the slot labels take the rest. Of the labels' half,
// each column's label grows by one share and each gap between columns by another.
constexpr double kItemListWidthShare = 0.3;
constexpr double kModifierListWidthShare = 0.2;
constexpr double kSlotsLeftShare = kItemListWidthShare + kModifierListWidthShare;
// Across, three labels and two gaps take 5 x 0.1 = 0.5, which with the lists' 0.5 makes up the
// whole extra width. Down, four rows and three gaps take 7 x 0.1 = 0.7 of the extra height. A
// change to one share has to keep the sum across at 1 or less.
constexpr double kSlotGrowthShare = 0.1;
// The designed columns and rows of the slot labels, left to right and top to bottom.
constexpr std::array<int, 3> kSlotColumns{296, 392, 512};
constexpr std::array<int, 4> kSlotRows{16, 88, 160, 228};
// The slot names shown until the interface language file names them.
constexpr std::array<const char*, kEquipmentSlotCount> kSlotCaptions{
    "Weapon 1", "Weapon 2", "Weapon 3", "Weapon 4", "Head", "Body", "Legs", "Hands", "Horse"};

// The place of `value` in `designed`; 0 when it is not there.
template <size_t N>
int indexIn(const std::array<int, N>& designed, int value)
{
    const auto found = std::find(designed.begin(), designed.end(), value);
    return found == designed.end() ? 0 : static_cast<int>(found - designed.begin());
}

// Greyed rows: entries the chosen item does not take. They stay selectable.
const QColor kNotTaken(0x9a, 0x9a, 0x9a);

// The caption's place: the gap above a slot label, as wide as the label.
QRect captionAbove(const QRect& label)
{
    return {label.x(), label.y() - kSlotCaptionHeight, label.width(), kSlotCaptionHeight};
}

}  // namespace

EquipmentPage::EquipmentPage(PageHost& host) : EditorPage(host, "TabSheet1")
{
    ListBox_Item = makeList(this, "ListBox_Item", kListBoxItem);
    ListBox_itemmodifer = makeList(this, "ListBox_itemmodifer", kListBoxItemmodifer);
    // Each text depends on the current row of the other list, so it is given as a function of the
    // row and not as fixed text.
    setRowToolTips(ListBox_Item, [this](int row) { return itemToolTip(row); });
    setRowToolTips(ListBox_itemmodifer, [this](int row) { return modifierToolTip(row); });
}

SlotLabel* EquipmentPage::addSlotLabel(int slot, const char* name, const QRect& geometry)
{
    auto* label = place(new SlotLabel(this), name, geometry, slot);
    label->setText(QString::fromLatin1(name));
    const auto index = static_cast<size_t>(slot);
    // `at` throws std::out_of_range for a slot outside the arrays. Label, designed rectangle and
    // caption are stored under the same index; layOut relies on this, as it tests only the label
    // before it uses the caption.
    slotLabels_.at(index) = label;
    slotDesigns_.at(index) = geometry;

    const std::string captionName = "SlotCaption_" + std::string(slotName(slot));
    QLabel* caption = makeLabel(this, captionName.c_str(), captionAbove(geometry), QString());
    QFont small = caption->font();
    small.setPixelSize(kSlotCaptionFontPixels);
    caption->setFont(small);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    slotCaptions_.at(index) = caption;
    setSlotCaption(slot, QString::fromLatin1(kSlotCaptions.at(index)));
    return label;
}

// Gives nullptr also for a slot in range whose label has not been added yet.
SlotLabel* EquipmentPage::slotLabel(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(slotLabels_.size())) return nullptr;
    return slotLabels_[static_cast<size_t>(slot)];
}

QLabel* EquipmentPage::slotCaption(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(slotCaptions_.size())) return nullptr;
    return slotCaptions_[static_cast<size_t>(slot)];
}

void EquipmentPage::setSlotCaption(int slot, const QString& text)
{
    QLabel* caption = slotCaption(slot);
    if (!caption) return;
    // The tooltip keeps the whole text, because the visible one may be cut with an ellipsis.
    // layOut reads it back from here to cut it afresh; starting from the cut text, a caption could
    // not grow back when the window widens.
    caption->setToolTip(text);
    caption->setText(caption->fontMetrics().elidedText(text, Qt::ElideRight, caption->width()));
}

void EquipmentPage::layOut(const QSize& extra)
{
    layOutGrowing({{ListBox_Item, kListBoxItem, {.width = kItemListWidthShare, .height = 1}},
                   {ListBox_itemmodifer, kListBoxItemmodifer,
                    {.left = kItemListWidthShare, .width = kModifierListWidthShare, .height = 1}}},
                  extra);
    for (int slot = 0; slot < static_cast<int>(slotLabels_.size()); ++slot) {
        SlotLabel* label = slotLabel(slot);
        if (!label) continue;
        // Each layout starts from the designed rectangle and not from the current one, so repeated
        // resizing does not add up.
        const QRect design = slotDesigns_[static_cast<size_t>(slot)];
        const int column = indexIn(kSlotColumns, design.x());
        const int row = indexIn(kSlotRows, design.y());
        // For the label designed at (392, 88), column and row are both 1: left is 0.5 + 2 x 0.1 x
        // 1 = 0.7 and top is 0.2, which is 70 and 20 pixels of an extra 100 by 100. The factor 2
        // counts the growth of the label before it and that of the gap between.
        const Growth share{.left = kSlotsLeftShare + 2 * kSlotGrowthShare * column,
                           .top = 2 * kSlotGrowthShare * row,
                           .width = kSlotGrowthShare,
                           .height = kSlotGrowthShare};
        label->setGeometry(grown(design, extra, share));
        QLabel* caption = slotCaption(slot);
        // The label must have its new geometry first, since the caption takes its place and width
        // from it, and the text is then cut to that width.
        caption->setGeometry(captionAbove(label->geometry()));
        setSlotCaption(slot, caption->toolTip());
    }
}

std::optional<ItemChoice> EquipmentPage::chosenItem() const
{
    const int itemRow = selectedRow(ListBox_Item);
    // Row 0 is a real choice, the empty slot; only a negative row means that nothing is selected.
    if (itemRow < 0) return std::nullopt;
    return ItemChoice{SaveDocument::slotItemForChoice(itemRow), std::max(selectedRow(ListBox_itemmodifer), 0)};
}

void EquipmentPage::showCatalogues()
{
    const GameModule& module = *state().module;
    fillList(ListBox_Item, rowTexts(module.items.Count(), [&](int32_t i) { return shownName(module.items.Name(i)); }));
    fillList(ListBox_itemmodifer,
             rowTexts(module.modifiers.Count(), [&](int32_t i) { return modifierLabel(module.modifiers, i); }));
}

void EquipmentPage::applyFilter(const ListFilter& filter)
{
    // Kept so that Button_itemClick can run the same filter again when the last slot changes.
    filter_ = filter;
    const GameModule& module = *state().module;
    const auto keepsItem = [&](int32_t i) {
        if (!module.items.matches(i, filter.text)) return false;
        switch (filter.kind.rule) {
        case KindFilter::Rule::All: return true;
        // Until a slot has been used, `lastSlot_` is -1 and this rule hides nothing. After that
        // only a Misfit is hidden; any other answer of slotFit keeps the row.
        case KindFilter::Rule::FitsLastSlot: return lastSlot_ < 0 || slotFit(module.items, i, lastSlot_) != SlotFit::Misfit;
        case KindFilter::Rule::Group: {
            // An item without facts belongs to no group, so it is hidden under this rule.
            std::optional<ItemFacts> facts = module.items.facts(i);
            return facts && inGroup(facts->kind, filter.kind.group);
        }
        }
        return true;
    };
    hideRows(ListBox_Item, module.items.Count(), keepsItem);
    // The modifier list follows the text alone; the chosen kind has no effect on it.
    hideRows(ListBox_itemmodifer, module.modifiers.Count(), matchesOrAll(module.modifiers, filter.text));
}

void EquipmentPage::markModifiers()
{
    if (!state().module) return;
    const GameModule& module = *state().module;
    const int item = ListBox_Item->currentRow();
    const std::optional<ItemFacts> facts = item >= 0 ? module.items.facts(item) : std::nullopt;
    const QColor normal = ListBox_itemmodifer->palette().color(QPalette::Text);
    // Every row is given a colour, not just the refused ones, so that a row greyed for the
    // previous item turns normal again. With no current item all rows count as taken.
    for (int k = 0; k < ListBox_itemmodifer->count(); ++k) {
        const bool taken = item < 0 || modifierFits(facts, k);
        ListBox_itemmodifer->item(k)->setForeground(taken ? normal : kNotTaken);
    }
}

QString EquipmentPage::itemToolTip(int row) const
{
    if (!state().module || row < 0) return {};
    const GameModule& module = *state().module;
    // The price is shown with the modifier chosen now, as the slot would get it.
    const int modifier = std::max(ListBox_itemmodifer->currentRow(), 0);
    // The whole name first: a narrow list cuts a long one off at its end.
    return toQString(shownName(module.items.Name(row)) + "\n" + module.items.Id(row) + "\n" +
                     itemFactsText(module.items, module.modifiers, row, modifier));
}

QString EquipmentPage::modifierToolTip(int row) const
{
    if (!state().module || row < 0) return {};
    const GameModule& module = *state().module;
    std::string text = modifierLabel(module.modifiers, row) + "\n" + module.modifiers.Id(row);
    // Three significant digits without trailing zeros: 1.5 shows as "1.5" and 1.234 as "1.23". A
    // modifier without facts gets no price line.
    if (std::optional<ModifierFacts> facts = module.modifiers.facts(row))
        text += "\nPrice x " + fromQString(QString::number(facts->priceFactor, 'g', 3));
    const int item = ListBox_Item->currentRow();
    if (item >= 0 && !modifierFits(module.items.facts(item), row)) text += "\n" + shownName(module.items.Name(item)) + " does not take it";
    return toQString(text);
}

void EquipmentPage::showSave()
{
    const GameModule& module = *state().module;
    const SaveDocument& document = state().document;
    // Each editable slot needs its label added before this runs, as the labels are used here
    // without a test.
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot) {
        const int32_t item = document.slotItem(slot);
        const int32_t modifier = document.slotModifier(slot);
        SlotLabel* label = slotLabel(slot);
        const std::string shown = shownItemName(module.items, module.modifiers, item, modifier);
        setCaption(label, shown);

        // An empty sentence means that the slot has no problem; the same text decides the mark on
        // the label and the last line of the tooltip.
        const std::string problem = slotProblems(module.items, module.modifiers, item, modifier, slot).sentence();
        label->setMisfit(!problem.empty());
        // The whole name first: a long one is drawn smaller, and may still wrap.
        std::string tip = std::string(slotName(slot)) + ": " + shown;
        if (item >= 0) tip += "\n" + itemFactsText(module.items, module.modifiers, item, modifier);
        if (!problem.empty()) tip += "\n" + problem;
        label->setToolTip(toQString(tip));
    }
}

void EquipmentPage::Button_itemClick(QObject* sender)
{
    bool isSlot = false;
    // The flag is needed because toInt gives 0 for a missing Tag, which would otherwise pass for
    // slot 0. With no sender it stays false.
    const int slot = sender ? sender->property("Tag").toInt(&isSlot) : -1;
    if (!isSlot || !editable()) return;
    // Set before the item choice is tested, so a click with nothing chosen still picks the slot
    // for the filter and for putIntoLastSlot.
    lastSlot_ = slot;
    if (filter_.kind.rule == KindFilter::Rule::FitsLastSlot) applyFilter(filter_);
    const std::optional<ItemChoice> chosen = chosenItem();
    if (!chosen) {
        host_.setStatus("Choose an item in the list first (its first entry empties the slot)");
        return;
    }

    putIntoSlot(slot, *chosen);
}

void EquipmentPage::emptySlot(int slot)
{
    if (!slotLabel(slot) || !editable()) return;
    lastSlot_ = slot;
    // A default ItemChoice is item -1 with modifier 0, the empty slot, so the selection in the
    // lists plays no part. Going through putIntoSlot makes it an undoable step like any other.
    putIntoSlot(slot, ItemChoice{});
}

void EquipmentPage::putIntoLastSlot()
{
    if (lastSlot_ < 0) {
        host_.setStatus("Click a slot first, or Tab to one and press Enter: the item then goes there");
        return;
    }
    // Acts as a click on that label: the slot is read back from its Tag, and the tests for an
    // editable save and a chosen item are shared.
    Button_itemClick(slotLabel(lastSlot_));
}

void EquipmentPage::putIntoSlot(int slot, const ItemChoice& chosen)
{
    SaveDocument& document = state().document;
    // Must be read before setSlot, which replaces the content that undo has to put back. If
    // setSlot fails, no step is recorded.
    const SlotContent before = document.slotContent(slot);
    if (Status edited = document.setSlot(slot, chosen.item, chosen.modifier); !edited) {
        host_.setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state().module;
    const std::string text = std::string(slotName(slot)) + ": " +
                             shownItemName(module.items, module.modifiers, chosen.item, chosen.modifier) + " (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    // The new content is read back from the document and not built from `chosen`, so redo writes
    // what the slot really held after the edit.
    host_.recordEdit(slotEdit(document, slot, before, document.slotContent(slot)), text);

    // The game does not expect a misfit: the edit is made, and the status line says why it
    // is marked.
    // Judged on what the slot now holds, as dvsav judges it (a modifier of 128 or more reads
    // back negative).
    const std::string warning =
        slotProblems(module.items, module.modifiers, document.slotItem(slot), document.slotModifier(slot), slot)
            .sentence();
    // Comes after recordEdit, which writes the status line itself and would replace the warning.
    if (!warning.empty()) host_.setStatus(text + "; " + warning + " (Ctrl+Z undoes)");
}

}  // namespace dv
