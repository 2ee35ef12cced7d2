#pragma once
// Which items an equipment slot takes: slots 0-3 (weapons) one- and two-handed weapons,
// polearms, arrows, bolts, shields, bows, crossbows, thrown weapons, pistols, muskets and
// bullets; slot 4 head armour, 5 body armour, 6 (leg) foot armour, 7 hand armour, 8 a horse.
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

inline constexpr int kEditableSlots = 9;  // 0 to 8; slot 9 is never shown or edited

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

// What slot `slot` takes, as it follows "not": "a weapon", "head armour", "body armour",
// "foot armour", "hand armour", "a horse"; empty for a slot outside 0..8.
std::string_view slotWants(int slot);

// For a misfit, the sentence that says why, with the item's display name: "Hill_Pony is a
// horse, not head armour". Empty when the item fits or its fit is unknown.
std::string misfitText(const itemdb& items, int32_t item, int slot);

// Everything the game would not expect of item `item` with modifier `modifier` in slot
// `slot`, in one sentence: the misfit, and a modifier the item does not take ("Long_Sword
// does not take the modifier Heavy"), joined by "; ". Empty when nothing is wrong.
std::string slotProblem(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier, int slot);

}  // namespace dv
