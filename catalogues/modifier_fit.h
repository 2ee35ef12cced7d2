#pragma once
// Which modifiers an item takes: bit k of its valid-modifier bits says modifier k fits.
// Modifier 0 is the plain item, which every item is; an item whose facts are unknown, and a
// modifier past the 64 bits, are taken to fit, since nothing says they do not.
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dv {

// Whether modifier `modifier` fits the item. False only for a negative index (no modifier
// has one) or a known item whose bit `modifier` is clear.
bool modifierFits(const std::optional<ItemFacts>& item, int32_t modifier);

// How many of the modifiers 1..modifierCount-1 fit the item (plain, modifier 0, is not
// counted): for an item of unknown facts, all of them.
int32_t modifiersTaken(const std::optional<ItemFacts>& item, int32_t modifierCount);

// Whether modifier `modifier` fits item `item` of the catalogue, as above; an empty slot
// (item -1) has no item to judge by, so any modifier stored with it fits.
bool modifierFits(const itemdb& items, int32_t item, int32_t modifier);

// For a modifier the item does not take, the sentence that says so, with the item's display
// name and the modifier as a list shows it (modifierLabel), or as its number where it has no
// label (outside the catalogue: "... the modifier -56"): "Crossbow does not take the modifier
// Tempered". Empty when it fits.
std::string modifierMisfitText(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier);

}  // namespace dv
