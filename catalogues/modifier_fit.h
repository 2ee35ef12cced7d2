#pragma once
// Which modifiers an item takes: bit k of its valid-modifier bits says modifier k fits.
// Modifier 0 is the plain item, which every item is; an item whose facts are unknown, and a
// modifier past the 64 bits, are taken to fit, since nothing says they do not.
#include "catalogues/item_facts.h"

#include <cstdint>
#include <optional>

namespace dv {

// Whether modifier `modifier` fits the item. False only for a negative index (no modifier
// has one) or a known item whose bit `modifier` is clear.
bool modifierFits(const std::optional<ItemFacts>& item, int32_t modifier);

// How many of the modifiers 1..modifierCount-1 fit the item (plain, modifier 0, is not
// counted): for an item of unknown facts, all of them.
int32_t modifiersTaken(const std::optional<ItemFacts>& item, int32_t modifierCount);

}  // namespace dv
