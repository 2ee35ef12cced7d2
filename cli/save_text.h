#pragma once
// Plain-text descriptions of a slot and a stack, shared by `show` and the two edits. Names
// are the catalogues' texts, in the narrow character set as they are.
#include "game/game_module.h"
#include "save/save_document.h"

#include <string>

namespace dv::cli {

// The file name of the backup a write made, or "none".
std::string backupName(const SaveWriter::Outcome& written);

// "item 5 Sword, modifier 3 Rusty"; an empty slot (item -1) reads "item -1 (empty)".
// The modifier is the slot's byte read as signed, as the window shows it.
std::string describeSlot(const GameModule& module, const SaveDocument& document, int slot);
// Bag slot `slot` as describeSlot words a slot, its modifier read unsigned as the bag is
// judged, and ", aux N" when what is left is not 0: "item 13 Arrows, modifier 0 Plain, aux 17".
std::string describeBagSlot(const GameModule& module, const SaveDocument& document, int slot);
// The window's party line, name*count, and the troop index: "Swordsman*25 (troop 7)".
std::string describeStack(const GameModule& module, const SaveDocument& document, int stack);

}  // namespace dv::cli
