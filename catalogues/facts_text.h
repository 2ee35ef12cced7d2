#pragma once
// A few lines about an item for a tooltip, in plain English words: its kind; its price (times
// the modifier's price factor); its weight; its armour or its damage with the damage kind;
// its speed (a horse's speed, manoeuvre and charge); ammunition, hit points and difficulty
// where it has them; and how many modifiers it takes. Lines end with "\n" except the last.
//
//   One-handed weapon
//   Price: 190 (380 x 0.5)
//   Weight: 1.5
//   Damage: 26 cut swing, 21 pierce thrust
//   Speed 99, length 95
//   Difficulty: 9
//   Takes 6 modifiers
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dv {

// The text for an item of these facts with a modifier of these facts (none: a factor of 1)
// that takes `modifiersTaken` modifiers.
std::string itemFactsText(const ItemFacts& item, const std::optional<ModifierFacts>& modifier, int32_t modifiersTaken);

// The text for item `item` with modifier `modifier`: "(empty)" for item -1, and a line that
// says so for an item whose facts the item file does not give.
std::string itemFactsText(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier);

}  // namespace dv
