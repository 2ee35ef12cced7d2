// The equipment page: the catalogue lists, the slot captions and the slot edits. The pages
// keep no data of their own: the save image's buffer is the only copy of every field.
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/slot_label.h"
#include "platform/qt_text.h"

#include <QListWidget>
#include <QStringList>

namespace dv {
namespace {

// Replaces every row of `list` with the catalogue's names, row i showing entry i, and
// selects row 0.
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
    if (list->count() > 0) list->setCurrentRow(0);
}

}  // namespace

bool TMainForm::FillCatalogueLists()
{
    fillList(ListBox_Item, state_.items);
    fillList(ListBox_itemmodifer, state_.modifiers);
    fillList(TrpList, state_.troops);
    return true;
}

void TMainForm::RefreshSaveViews()
{
    const Dvsavfile& save = state_.save;
    for (int k = 0; k < Dvsavfile::kEditableSlots; ++k) {
        // Slots that were not located are not shown.
        std::string caption;
        if (save.slotsLocated())
            caption = state_.modifiers.Name(save.slotModifier(k)) + "\n" + state_.items.Name(save.slotItem(k));
        setCaption(slotLabel(k), caption);
    }

    QStringList lines;
    for (int i = 0; i < save.PartyStacks(); ++i)
        lines.append(toQString(state_.troops.Name(save.stackTroop(i)) + "*" + std::to_string(save.stackCount(i))));
    Inparty_trp_list->clear();
    Inparty_trp_list->addItems(lines);
    if (Inparty_trp_list->count() > 0) Inparty_trp_list->setCurrentRow(0);
}

void TMainForm::Button_itemClick(QObject* sender)
{
    Dvsavfile& save = state_.save;
    bool isInt = false;
    int k = sender ? sender->property("Tag").toInt(&isInt) : -1;
    if (!isInt || k < 0 || k >= Dvsavfile::kEditableSlots || !save.slotsLocated()) return;

    int m = selectedRow(ListBox_itemmodifer);
    int t = selectedRow(ListBox_Item);
    // Row 0 of the item list, like no selection, empties the slot.
    save.setSlotItem(k, t == 0 ? -1 : t);
    save.setSlotAux(k, 0);
    save.setSlotModifier(k, static_cast<uint8_t>(m & 0xFF));
    RefreshSaveViews();
}

}  // namespace dv
