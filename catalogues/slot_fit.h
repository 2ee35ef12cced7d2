#pragma once
// Which items an equipment slot takes (equipment_slots.h), and the sentences that say what
// the game would not expect of a slot's item and modifier.
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dv {

enum class SlotFit {
    Fits,
    Misfit,
    // The item's facts are unknown (or its kind is one the game's list does not name, or the
    // slot has no rule): nothing says it does not fit, so it is taken to fit.
    Unknown,
};

// Whether an item of these facts fits slot `slot`.
SlotFit slotFit(const std::optional<ItemFacts>& item, int slot);
// Whether item `item` of the catalogue fits slot `slot`: -1 (an empty slot) fits every slot;
// an index outside the catalogue has unknown facts.
SlotFit slotFit(const itemdb& items, int32_t item, int slot);

// For a misfit, the sentence that says why, with the item's display name: "Hill_Pony is a
// horse, not head armour". Empty when the item fits or its fit is unknown.
std::string misfitText(const itemdb& items, int32_t item, int slot);

// Everything the game would not expect of item `item` with modifier `modifier` in slot
// `slot`: the window and dvsav both word it so.
struct SlotProblems {
    std::string misfit;          // misfitText
    std::string modifierMisfit;  // modifierMisfitText (modifier_fit.h)

    // Both in one sentence, joined by "; "; empty when nothing is wrong.
    std::string sentence() const;
};
SlotProblems slotProblems(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier,
                          int slot);

}  // namespace dv
