/*
 * Shows the bag as a list with one row for each slot and turns button presses into undoable edits.
 * showSave rebuilds the list from the document, hiding rows by the filter text that applyFilter
 * stored. An edit goes to the document first; only when that succeeds does the handler pass the
 * host an undo step and a line of text. Row numbers serve as slot numbers throughout, so rows may
 * be hidden but not left out or sorted.
 */
#include "app/bag_page.h"

#include "app/control_factory.h"
#include "app/equipment_page.h"
#include "app/form_controls.h"
#include "app/qt_text.h"
#include "catalogues/facts_text.h"
#include "catalogues/shown_names.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace dv {
namespace {

constexpr QRect kBagList(8, 8, 361, 281);
constexpr QRect kButtonBagPut(384, 8, 201, 27);
constexpr QRect kButtonBagEmpty(384, 42, 201, 27);
constexpr QRect kButtonBagUp(384, 90, 97, 27);
constexpr QRect kButtonBagDown(488, 90, 97, 27);
constexpr QRect kBagState(384, 130, 201, 150);

// The list takes the extra width but what the buttons move, and all the extra height.
constexpr double kBagListWidthShare = 0.7;

// "12: Tempered_Long_Sword", with what is left of it when aux is not 0.
std::string bagRowText(const GameModule& module, int slot, const SlotContent& content)
{
    // A negative item means an empty slot, whose aux is not shown. Item 12 with aux 5 ends in "(5
    // left)"; with aux 0 nothing is added.
    std::string text = std::to_string(slot) + ": " + shownItemName(module.items, module.modifiers, content.item, content.modifier);
    if (content.item >= 0 && content.aux != 0) text += " (" + std::to_string(content.aux) + " left)";
    return text;
}

}  // namespace

BagPage::BagPage(PageHost& host, const EquipmentPage& equipment) : EditorPage(host, "TabSheet3"), equipment_(equipment)
{
    BagList = makeList(this, "BagList", kBagList);
    Button_BagPut = makeButton(this, "Button_BagPut", kButtonBagPut, "Put the chosen item here");
    Button_BagEmpty = makeButton(this, "Button_BagEmpty", kButtonBagEmpty, "Empty this slot");
    Button_BagUp = makeButton(this, "Button_BagUp", kButtonBagUp, "Move up");
    Button_BagDown = makeButton(this, "Button_BagDown", kButtonBagDown, "Move down");
    BagState = makeLabel(this, "BagState", kBagState, QString());
    BagState->setWordWrap(true);
    BagState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The text is stored even with no save loaded, so a save shown later is filtered by it.
void BagPage::applyFilter(const ListFilter& filter)
{
    filterText_ = filter.text;
    if (state().document.loaded()) showSave();
}

void BagPage::layOut(const QSize& extra)
{
    // The list widens by the same share that the controls beside it move, so the gap between them
    // stays. With 100 extra pixels the list grows from 361 to 431 wide and the buttons go from x
    // 384 to 454; the other 30 are left at the right.
    const Growth moved{.left = kBagListWidthShare};
    layOutGrowing({{BagList, kBagList, {.width = kBagListWidthShare, .height = 1}},
                   {Button_BagPut, kButtonBagPut, moved},
                   {Button_BagEmpty, kButtonBagEmpty, moved},
                   {Button_BagUp, kButtonBagUp, moved},
                   {Button_BagDown, kButtonBagDown, moved},
                   {BagState, kBagState, moved}},
                  extra);
}

// Rebuilds everything from the document, so it can be called after any change. Without a module, a
// loaded save and a located bag, it leaves the list empty, the buttons disabled and the reason in
// the label.
void BagPage::showSave()
{
    const SaveDocument& document = state().document;
    const bool shown = state().module && document.loaded() && document.bagLocated();
    // Read before clear(), which drops the current row; it is set again once the rows are back.
    const int keep = BagList->currentRow();
    BagList->clear();
    for (QPushButton* button : {Button_BagPut, Button_BagEmpty, Button_BagUp, Button_BagDown}) button->setEnabled(shown);
    if (!shown) {
        BagState->setText(!document.loaded() ? QStringLiteral("No save is loaded.")
                                             : toQString("The bag is not shown: " + document.bagProblem()));
        return;
    }
    const GameModule& module = *state().module;
    QStringList rows;
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot)
        rows.append(toQString(bagRowText(module, slot, document.bagContent(slot))));
    BagList->addItems(rows);
    // A second pass, because tooltips and hiding need the rows to be in the list already.
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot) {
        const SlotContent content = document.bagContent(slot);
        BagList->item(slot)->setToolTip(
            toQString(itemFactsText(module.items, module.modifiers, content.item, content.modifier)));
        // Empty slots stay, so there is always somewhere to put the item found.
        BagList->setRowHidden(slot, content.item >= 0 && !module.items.matches(content.item, filterText_));
    }
    if (keep >= 0) BagList->setCurrentRow(keep);
    BagState->setText(QStringLiteral("%1 of %2 slots empty").arg(document.emptyBagSlots()).arg(SaveDocument::kBagSlots));
}

bool BagPage::bagEditable() const { return editable() && state().document.bagLocated(); }

// Needs both a bag slot and an item chosen on the equipment page, and says so when either is
// missing. What the slot held may be replaced without asking, as the edit can be undone.
void BagPage::Button_BagPutClick(QObject*)
{
    if (!bagEditable()) return;
    const int slot = selectedRow(BagList);
    const std::optional<ItemChoice> chosen = equipment_.chosenItem();
    if (slot < 0 || !chosen) {
        host_.setStatus("Choose a bag slot here and an item on the equipment page first");
        return;
    }
    SaveDocument& document = state().document;
    // Taken before the change: the undo step and the "was" text both need the old content, which
    // the document no longer has afterwards.
    const SlotContent before = document.bagContent(slot);
    if (Status edited = document.setBagSlot(slot, chosen->item, chosen->modifier); !edited) {
        host_.setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state().module;
    // Read back from the document, so the undo step and the text hold what the slot now contains,
    // aux included, and not just what was chosen.
    const SlotContent after = document.bagContent(slot);
    const std::string text = "bag " + bagRowText(module, slot, after) + " (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    host_.recordEdit(bagSlotEdit(document, slot, before, after), text);
}

// Works like the put handler, but needs no item and does nothing when no slot is chosen.
void BagPage::Button_BagEmptyClick(QObject*)
{
    if (!bagEditable()) return;
    const int slot = selectedRow(BagList);
    if (slot < 0) return;
    SaveDocument& document = state().document;
    const SlotContent before = document.bagContent(slot);
    if (Status edited = document.clearBagSlot(slot); !edited) {
        host_.setStatus("Not changed: " + edited.message());
        return;
    }
    const GameModule& module = *state().module;
    const std::string text = "bag " + std::to_string(slot) + ": emptied (was " +
                             shownItemName(module.items, module.modifiers, before.item, before.modifier) + ")";
    host_.recordEdit(bagSlotEdit(document, slot, before, document.bagContent(slot)), text);
}

void BagPage::moveBagSlot(int step)
{
    if (!bagEditable()) return;
    const int from = selectedRow(BagList);
    const int to = from + step;
    // `from` needs its own test: with no row chosen it is -1, and a step of +1 would give slot 0,
    // which looks valid. The tests on `to` stop the first slot from moving up and the last from
    // moving down.
    if (from < 0 || to < 0 || to >= SaveDocument::kBagSlots) return;
    SaveDocument& document = state().document;
    if (Status moved = document.moveBagSlot(from, to); !moved) {
        host_.setStatus("Not changed: " + moved.message());
        return;
    }
    // Two slot numbers are enough for this step, with no old contents, since swapping the same
    // pair again puts both back.
    host_.recordEdit(bagSwapEdit(document, from, to),
                     "bag " + std::to_string(from) + " and " + std::to_string(to) + " swapped");
    // The selection follows the moved item, so pressing the same button again carries it further.
    BagList->setCurrentRow(to);
}

}  // namespace dv
