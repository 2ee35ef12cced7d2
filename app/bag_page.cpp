// The bag page: the player's 96 inventory slots, edited like the equipment (the bag takes any
// item, so nothing is marked as a misfit). Which records are the bag, and whether they look
// like one, is the save document's rule; the page shows its answer.
#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "catalogues/facts_text.h"
#include "catalogues/shown_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace dv {
namespace {

// "12: Tempered_Long_Sword", with what is left of it when aux is not 0.
std::string bagRowText(const GameModule& module, int slot, const SlotContent& content)
{
    std::string text = std::to_string(slot) + ": " + shownItemName(module.items, module.modifiers, content.item, content.modifier);
    if (content.item >= 0 && content.aux != 0) text += " (" + std::to_string(content.aux) + " left)";
    return text;
}

}  // namespace

void TMainForm::RefreshBagView()
{
    const SaveDocument& document = state_.document;
    const bool shown = state_.module && document.loaded() && document.bagLocated();
    const int keep = BagList->currentRow();
    BagList->clear();
    for (QPushButton* button : {Button_BagPut, Button_BagEmpty, Button_BagUp, Button_BagDown}) button->setEnabled(shown);
    if (!shown) {
        BagState->setText(!document.loaded() ? QStringLiteral("No save is loaded.")
                                             : toQString("The bag is not shown: " + document.bagProblem()));
        return;
    }
    const GameModule& module = *state_.module;
    const std::string filter = fromQString(FilterEdit->text());
    QStringList rows;
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot)
        rows.append(toQString(bagRowText(module, slot, document.bagContent(slot))));
    BagList->addItems(rows);
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot) {
        const SlotContent content = document.bagContent(slot);
        BagList->item(slot)->setToolTip(
            toQString(itemFactsText(module.items, module.modifiers, content.item, content.modifier)));
        // The filter hides the slots whose item it does not match; empty slots stay, so
        // there is always somewhere to put the item found.
        BagList->setRowHidden(slot, content.item >= 0 && !module.items.matches(content.item, filter));
    }
    if (keep >= 0) BagList->setCurrentRow(keep);
    BagState->setText(QStringLiteral("%1 of %2 slots empty").arg(document.emptyBagSlots()).arg(SaveDocument::kBagSlots));
}

void TMainForm::Button_BagPutClick(QObject*)
{
    if (!editable() || !state_.document.bagLocated()) return;
    const int slot = selectedRow(BagList);
    const int itemRow = selectedRow(ListBox_Item);
    if (slot < 0 || itemRow < 0) {
        setStatus("Choose a bag slot here and an item on the equipment page first");
        return;
    }
    const int modifier = std::max(selectedRow(ListBox_itemmodifer), 0);
    const int32_t item = SaveDocument::slotItemForChoice(itemRow);
    SaveDocument& document = state_.document;
    const SlotContent before = document.bagContent(slot);
    if (Status edited = document.setBagSlot(slot, item, modifier); !edited) {
        setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state_.module;
    const std::string text = "bag " + bagRowText(module, slot, document.bagContent(slot)) + " (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    const SlotContent after = document.bagContent(slot);
    auto edit = std::make_unique<DocumentEdit>([&document, slot, after] { (void)document.restoreBagSlot(slot, after); },
                                               [&document, slot, before] { (void)document.restoreBagSlot(slot, before); },
                                               text, editApplied());
    pushEdit(std::move(edit), text);
}

void TMainForm::Button_BagEmptyClick(QObject*)
{
    if (!editable() || !state_.document.bagLocated()) return;
    const int slot = selectedRow(BagList);
    if (slot < 0) return;
    SaveDocument& document = state_.document;
    const SlotContent before = document.bagContent(slot);
    if (Status edited = document.clearBagSlot(slot); !edited) {
        setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state_.module;
    const std::string text = "bag " + std::to_string(slot) + ": emptied (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    const SlotContent after = document.bagContent(slot);
    auto edit = std::make_unique<DocumentEdit>([&document, slot, after] { (void)document.restoreBagSlot(slot, after); },
                                               [&document, slot, before] { (void)document.restoreBagSlot(slot, before); },
                                               text, editApplied());
    pushEdit(std::move(edit), text);
}

void TMainForm::moveBagSlot(int step)
{
    if (!editable() || !state_.document.bagLocated()) return;
    const int from = selectedRow(BagList);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= SaveDocument::kBagSlots) return;
    SaveDocument& document = state_.document;
    if (Status moved = document.moveBagSlot(from, to); !moved) {
        setStatus("Not changed: " + moved.message());
        return;
    }
    const std::string text = "bag " + std::to_string(from) + " and " + std::to_string(to) + " swapped";
    auto edit = std::make_unique<DocumentEdit>([&document, from, to] { (void)document.moveBagSlot(from, to); },
                                               [&document, from, to] { (void)document.moveBagSlot(from, to); }, text,
                                               editApplied());
    pushEdit(std::move(edit), text);
    BagList->setCurrentRow(to);
}

}  // namespace dv
