#pragma once
// The equipment page (TabSheet1): the item and modifier lists with their marks and
// tooltips, the nine slot labels with the slots' contents, and the slot edits. What an item
// is, what fits where and how a name is shown are the catalogues' rules; this page shows
// their answers.
#include "app/editor_page.h"

#include <array>
#include <cstdint>
#include <optional>

class QListWidget;
class QRect;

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

    // The chosen item with the chosen modifier (the plain one, entry 0, when none is
    // chosen); nothing when no item is chosen.
    std::optional<ItemChoice> chosenItem() const;

    void showCatalogues() override;
    void showSave() override;
    void applyFilter(const ListFilter& filter) override;

    // A click on a slot label: the chosen item with its modifier goes into the label's slot.
    void Button_itemClick(QObject* sender);
    // Greys the modifiers the chosen item does not take.
    void markModifiers();

private:
    QString itemToolTip(int row) const;
    QString modifierToolTip(int row) const;

    std::array<SlotLabel*, SaveDocument::kEditableSlots> slotLabels_{};
    ListFilter filter_;
    int lastSlot_ = -1;  // the slot label clicked last, for the kind choice "fits the slot"
};

}  // namespace dv
