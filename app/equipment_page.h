#pragma once
// The equipment page (TabSheet1): the item and modifier lists with their marks and
// tooltips, the nine slot labels with the slots' contents, and the slot edits. What an item
// is, what fits where and how a name is shown are the catalogues' rules; this page shows
// their answers.
#include "app/editor_page.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QListWidget;

namespace dv {

class SlotLabel;

// An item with its modifier as chosen in the two lists, ready for a slot.
struct ItemChoice {
    int32_t item = -1;  // -1: the empty slot (the item list's first entry)
    int32_t modifier = 0;
};

class EquipmentPage : public EditorPage {
public:
    explicit EquipmentPage(PageHost& host);

    QListWidget* ListBox_Item = nullptr;
    QListWidget* ListBox_itemmodifer = nullptr;

    // Makes the label of equipment slot `slot` (its Tag) on this page, named and placed.
    SlotLabel* addSlotLabel(int slot, const char* name, const QRect& geometry);
    // The label of slot `slot`, or nullptr.
    SlotLabel* slotLabel(int slot) const;
    // The small caption above slot `slot`'s label that names the slot ("Head"), or nullptr.
    QLabel* slotCaption(int slot) const;
    // Names slot `slot` above its label (a text from the interface language file).
    void setSlotCaption(int slot, const QString& text);

    // The chosen item with the chosen modifier (the plain one, entry 0, when none is
    // chosen); nothing when no item is chosen.
    std::optional<ItemChoice> chosenItem() const;

    void showCatalogues() override;
    void showSave() override;
    void applyFilter(const ListFilter& filter) override;
    // The lists take the extra height; the slot labels' columns and rows move apart and the
    // labels grow a little.
    void layOut(const QSize& extra) override;

    // A click on a slot label: the chosen item with its modifier goes into the label's slot.
    void Button_itemClick(QObject* sender);
    // Delete on a slot label: empties its slot, as one edit.
    void emptySlot(int slot);
    // Enter in the item list: the chosen item goes into the slot used last.
    void putIntoLastSlot();
    // Greys the modifiers the chosen item does not take.
    void markModifiers();

private:
    void putIntoSlot(int slot, const ItemChoice& chosen);
    QString itemToolTip(int row) const;
    QString modifierToolTip(int row) const;

    std::array<SlotLabel*, SaveDocument::kEditableSlots> slotLabels_{};
    std::array<QLabel*, SaveDocument::kEditableSlots> slotCaptions_{};
    std::array<QRect, SaveDocument::kEditableSlots> slotDesigns_{};
    ListFilter filter_;
    int lastSlot_ = -1;  // the slot label clicked last, for the kind choice "fits the slot"
};

}  // namespace dv
