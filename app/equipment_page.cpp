// The equipment page: the catalogue lists, the slot captions and the slot edits. The pages
// keep no data of their own: the save image's buffer is the only copy of every field.
#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "app/qt_text.h"
#include "save/slot_names.h"

#include <QListWidget>
#include <QStringList>

#include <algorithm>

namespace dv {
namespace {

// Replaces every row of `list` with the catalogue's names, row i showing entry i. Nothing
// is selected: a click on a slot must follow a choice.
template <typename Catalogue>
void fillList(QListWidget* list, const Catalogue& catalogue)
{
    QStringList rows;
    rows.reserve(catalogue.Count());
    for (int32_t i = 0; i < catalogue.Count(); ++i) rows.append(toQString(catalogue.Name(i)));
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(rows);
    list->setUpdatesEnabled(true);
}

}  // namespace

bool TMainForm::FillCatalogueLists()
{
    if (!state_.module) return false;
    fillList(ListBox_Item, state_.module->items);
    fillList(ListBox_itemmodifer, state_.module->modifiers);
    fillList(TrpList, state_.module->troops);
    return true;
}

void TMainForm::RefreshSaveViews()
{
    const SaveDocument& document = state_.document;
    if (!state_.module || !document.loaded()) return;
    const GameModule& module = *state_.module;
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot) {
        setCaption(slotLabel(slot), module.modifiers.Name(document.slotModifier(slot)) + "\n" +
                                        module.items.Name(document.slotItem(slot)));
    }

    QStringList lines;
    for (int stack = 0; stack < document.stacks(); ++stack)
        lines.append(toQString(module.troops.Name(document.stackTroop(stack)) + "*" +
                               std::to_string(document.stackCount(stack))));
    Inparty_trp_list->clear();
    Inparty_trp_list->addItems(lines);
    if (Inparty_trp_list->count() > 0) Inparty_trp_list->setCurrentRow(0);
}

void TMainForm::Button_itemClick(QObject* sender)
{
    bool isSlot = false;
    const int slot = sender ? sender->property("Tag").toInt(&isSlot) : -1;
    if (!isSlot || !editable()) return;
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
    const std::string text = std::string(slotName(slot)) + ": " + module.modifiers.Name(modifier) + " " +
                             module.items.Name(item) + " (was " + module.modifiers.Name(before.modifier) + " " +
                             module.items.Name(before.item) + ")";
    pushEdit(slotEdit(document, slot, before, document.slotContent(slot), text, editApplied()), text);
}

}  // namespace dv
