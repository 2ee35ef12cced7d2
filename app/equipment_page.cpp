// The equipment page: the catalogue lists with their filter, marks and tooltips, the slot
// captions and the slot edits. The pages keep no data of their own: the save image's buffer
// is the only copy of every field. What an item is, what fits where and how a name is shown
// are the catalogues' rules; this page shows their answers.
#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/kind_filter.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "app/slot_label.h"
#include "catalogues/equipment_slots.h"
#include "catalogues/facts_text.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"
#include "catalogues/slot_fit.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

namespace dv {
namespace {

// Greyed rows: entries the chosen item does not take. They stay selectable.
const QColor kNotTaken(0x9a, 0x9a, 0x9a);
// What a list row's text cannot use of the list's width: the row's own margins.
constexpr int kPartyRowMargins = 8;

// Replaces every row of `list` with `names` (row i is entry i). Nothing is selected: a click
// on a slot must follow a choice.
void fillList(QListWidget* list, const QStringList& names)
{
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(names);
    list->setUpdatesEnabled(true);
}

template <typename Names>
QStringList namesOf(int32_t count, Names name)
{
    QStringList rows;
    rows.reserve(count);
    for (int32_t i = 0; i < count; ++i) rows.append(toQString(name(i)));
    return rows;
}

}  // namespace

bool TMainForm::FillCatalogueLists()
{
    if (!state_.module) return false;
    const GameModule& module = *state_.module;
    fillList(ListBox_Item, namesOf(module.items.Count(), [&](int32_t i) { return module.items.Name(i); }));
    fillList(ListBox_itemmodifer,
             namesOf(module.modifiers.Count(), [&](int32_t i) { return modifierLabel(module.modifiers, i); }));
    fillList(TrpList, namesOf(module.troops.Count(), [&](int32_t i) { return module.troops.Name(i); }));
    applyFilter();
    return true;
}

void TMainForm::applyFilter()
{
    if (!state_.module) return;
    const GameModule& module = *state_.module;
    const std::string text = fromQString(FilterEdit->text());
    const KindFilter& kind = kKindFilters.at(static_cast<size_t>(std::max(KindChoice->currentIndex(), 0)));

    const auto keepsItem = [&](int32_t i) {
        if (!module.items.matches(i, text)) return false;
        switch (kind.rule) {
        case KindFilter::Rule::All: return true;
        case KindFilter::Rule::FitsLastSlot: return lastSlot_ < 0 || slotFit(module.items, i, lastSlot_) != SlotFit::Misfit;
        case KindFilter::Rule::Group: {
            std::optional<ItemFacts> facts = module.items.facts(i);
            return facts && inGroup(facts->kind, kind.group);
        }
        }
        return true;
    };
    const auto hideRows = [](QListWidget* list, int32_t count, const auto& keeps) {
        list->setUpdatesEnabled(false);
        for (int32_t i = 0; i < count && i < list->count(); ++i) list->setRowHidden(i, !keeps(i));
        list->setUpdatesEnabled(true);
    };
    // The one text serves three lists: one where it matches nothing shows all its rows, so
    // finding an item does not empty the modifier list the item's modifier is chosen from.
    const auto matchesOrAll = [&](const Catalogue& catalogue) {
        bool any = false;
        for (int32_t i = 0; i < catalogue.Count() && !any; ++i) any = catalogue.matches(i, text);
        return [&catalogue, &text, any](int32_t i) { return !any || catalogue.matches(i, text); };
    };
    hideRows(ListBox_Item, module.items.Count(), keepsItem);
    hideRows(ListBox_itemmodifer, module.modifiers.Count(), matchesOrAll(module.modifiers));
    hideRows(TrpList, module.troops.Count(), matchesOrAll(module.troops));
    if (state_.document.loaded()) RefreshBagView();
}

void TMainForm::markModifiers()
{
    if (!state_.module) return;
    const GameModule& module = *state_.module;
    const int item = ListBox_Item->currentRow();
    const std::optional<ItemFacts> facts = item >= 0 ? module.items.facts(item) : std::nullopt;
    const QColor normal = ListBox_itemmodifer->palette().color(QPalette::Text);
    for (int k = 0; k < ListBox_itemmodifer->count(); ++k) {
        const bool taken = item < 0 || modifierFits(facts, k);
        ListBox_itemmodifer->item(k)->setForeground(taken ? normal : kNotTaken);
    }
}

QString TMainForm::rowToolTip(const QListWidget* list, int row) const
{
    if (!state_.module || row < 0) return {};
    const GameModule& module = *state_.module;
    if (list == ListBox_Item) {
        // The price is shown with the modifier chosen now, as the slot would get it.
        const int modifier = std::max(ListBox_itemmodifer->currentRow(), 0);
        return toQString(module.items.Id(row) + "\n" + itemFactsText(module.items, module.modifiers, row, modifier));
    }
    if (list == ListBox_itemmodifer) {
        std::string text = module.modifiers.Id(row);
        if (std::optional<ModifierFacts> facts = module.modifiers.facts(row))
            text += "\nPrice x " + fromQString(QString::number(facts->priceFactor, 'g', 3));
        const int item = ListBox_Item->currentRow();
        if (item >= 0 && !modifierFits(module.items.facts(item), row))
            text += "\n" + module.items.Name(item) + " does not take it";
        return toQString(text);
    }
    if (list == TrpList) return toQString(module.troops.Id(row));
    return {};
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (QListWidget* list : {ListBox_Item, ListBox_itemmodifer, TrpList}) {
            if (watched != list->viewport()) continue;
            auto* help = static_cast<QHelpEvent*>(event);
            const QString tip = rowToolTip(list, list->row(list->itemAt(help->pos())));
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, list->viewport());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::RefreshSaveViews()
{
    const SaveDocument& document = state_.document;
    if (!state_.module || !document.loaded()) return;
    const GameModule& module = *state_.module;
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot) {
        const int32_t item = document.slotItem(slot);
        const int32_t modifier = document.slotModifier(slot);
        SlotLabel* label = slotLabel(slot);
        setCaption(label, shownItemName(module.items, module.modifiers, item, modifier));

        const std::string problem = slotProblems(module.items, module.modifiers, item, modifier, slot).sentence();
        label->setMisfit(!problem.empty());
        std::string tip = std::string(slotName(slot)) + ": " + itemFactsText(module.items, module.modifiers, item, modifier);
        if (!problem.empty()) tip += "\n" + problem;
        label->setToolTip(toQString(tip));
    }

    // A long troop name gives way in its middle, so the row's "*count" always shows; the whole
    // line is the row's tooltip.
    const QFontMetrics metrics(Inparty_trp_list->font());
    const int room = Inparty_trp_list->viewport()->width() - kPartyRowMargins;
    QStringList lines;
    QStringList whole;
    for (int stack = 0; stack < document.stacks(); ++stack) {
        const QString name = toQString(module.troops.Name(document.stackTroop(stack)));
        const QString count = QStringLiteral("*") + QString::number(document.stackCount(stack));
        lines.append(metrics.elidedText(name, Qt::ElideMiddle, room - metrics.horizontalAdvance(count)) + count);
        whole.append(name + count);
    }
    Inparty_trp_list->clear();
    Inparty_trp_list->addItems(lines);
    for (int row = 0; row < Inparty_trp_list->count(); ++row) Inparty_trp_list->item(row)->setToolTip(whole[row]);
    if (Inparty_trp_list->count() > 0) Inparty_trp_list->setCurrentRow(0);
    RefreshBagView();
}

void TMainForm::Button_itemClick(QObject* sender)
{
    bool isSlot = false;
    const int slot = sender ? sender->property("Tag").toInt(&isSlot) : -1;
    if (!isSlot || !editable()) return;
    lastSlot_ = slot;
    if (kKindFilters.at(static_cast<size_t>(std::max(KindChoice->currentIndex(), 0))).rule ==
        KindFilter::Rule::FitsLastSlot)
        applyFilter();
    const int itemRow = selectedRow(ListBox_Item);
    if (itemRow < 0) {
        setStatus("Choose an item in the list first (its first entry empties the slot)");
        return;
    }

    // No modifier chosen means the plain one, entry 0.
    const int modifier = std::max(selectedRow(ListBox_itemmodifer), 0);
    const int32_t item = SaveDocument::slotItemForChoice(itemRow);
    SaveDocument& document = state_.document;
    const SlotContent before = document.slotContent(slot);
    if (Status edited = document.setSlot(slot, item, modifier); !edited) {
        setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state_.module;
    const std::string text = std::string(slotName(slot)) + ": " +
                             shownItemName(module.items, module.modifiers, item, modifier) + " (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    pushEdit(slotEdit(document, slot, before, document.slotContent(slot), text, editApplied()), text);

    // The game does not expect a misfit: the edit is made, and the status line says why it
    // is marked.
    // Judged on what the slot now holds, as dvsav judges it (a modifier of 128 or more reads
    // back negative).
    const std::string warning =
        slotProblems(module.items, module.modifiers, document.slotItem(slot), document.slotModifier(slot), slot)
            .sentence();
    if (!warning.empty()) setStatus(text + "; " + warning + " (Ctrl+Z undoes)");
}

}  // namespace dv
