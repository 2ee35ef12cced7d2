#pragma once
// Names as the game shows them, made from the catalogues' display names (which stay as the
// files or language files have them: Catalogue::Name is never changed by these).
//
// An item with a modifier: the modifier's name holds "%s" where the item's name goes
// ("Tempered_%s" with "Long_Sword" gives "Tempered_Long_Sword"; a translation such as
// "<cracked> %s" works the same, byte for byte). Modifier 0 is the plain item: its name
// alone. A modifier name without "%s" (the game's own files always have one) is put in front
// of the item's name, joined as the item's name joins its own words: with "_" when the item's
// name has underscores and no spaces ("Cracked" with "Long_Sword" gives "Cracked_Long_Sword"),
// else with a space. An empty modifier name gives the item's name alone.
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// A name as the game shows it, in the narrow set: each "_" a space, and the spaces at either
// end (ASCII spaces and the ideographic space U+3000, in UTF-8 or a CJK code page) removed.
// Only for showing: ids, look-ups and the JSON "name" keep the file's bytes. The work is done
// on the UTF-8 form, where "_" is never part of another character (in CP936 or Shift-JIS it
// can be a character's second byte).
std::string shownName(std::string_view name);

// What an empty slot (item -1) shows.
inline constexpr std::string_view kEmptySlotText = "(empty)";

// The modifier's name with the item's name put in, as above; for a modifier other than 0.
std::string composeItemName(std::string_view modifierName, std::string_view itemName);

// Item `item` with modifier `modifier` as the game shows it (shownName): "(empty)" for item -1,
// the item's name for modifier 0, composeItemName otherwise. Names outside the catalogues are their
// fallback texts ("????item12", "????imod40").
std::string shownItemName(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier);

// A modifier as a list shows it on its own: its name without the "%s" and the one "_" or
// space that joins it ("Cracked_%s" gives "Cracked", "%s of Doom" gives "of Doom"); when
// nothing is left, its id without "imod_" ("imod_plain" gives "plain"); shown as shownName
// shows names.
std::string modifierLabel(std::string_view modifierName, std::string_view modifierId);
// Modifier i's label; empty outside the catalogue.
std::string modifierLabel(const itemmodiferdb& modifiers, int32_t i);

}  // namespace dv
