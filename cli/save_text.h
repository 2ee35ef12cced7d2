#pragma once
// Plain-text descriptions of a slot and a stack, shared by `show` and the two edits. Names
// are the catalogues' texts, in the narrow character set as they are.
#include "game/game_module.h"
#include "save/save_document.h"

#include <ostream>
#include <string>

namespace dv::cli {

// The file name of the backup a write made, or "none".
std::string backupName(const SaveWriter::Outcome& written);
// What a write did beside the save: "backup: NAME" (or "none") and, when old backups were
// removed, "removed old backups: A, B" on `out`; a backup that could not be removed on `err`.
void writeBackupLines(std::ostream& out, std::ostream& err, const SaveWriter::Outcome& written);

// The slot as the game names what it holds, and the indexes: "Rusty_Sword (item 5,
// modifier 3)"; an empty slot reads "(empty)", with "(modifier M)" after it when its
// modifier is not 0. The modifier is the slot's byte read as signed, as the window shows it.
std::string describeSlot(const GameModule& module, const SaveDocument& document, int slot);
// Bag slot `slot` as describeSlot words a slot, its modifier read unsigned as the bag is
// judged, and ", aux N" when what is left is not 0: "Arrows (item 13, modifier 0, aux 17)".
std::string describeBagSlot(const GameModule& module, const SaveDocument& document, int slot);

// The marks that follow a slot's description: "  [does not fit: Hill_Pony is a horse, not
// head armour]", "  [modifier does not fit: ...]"; empty when both fit.
std::string slotMarks(const GameModule& module, const SaveDocument& document, int slot);
// The window's party line, name*count, and the troop index: "Swordsman*25 (troop 7)".
// "Vale Knight*40, 3 wounded (troop 12)": the troop's name, the count, the wounded when any.
std::string describeStack(const GameModule& module, const SaveDocument& document, int stack);
// What marks a stack in `show`: "  [prisoners]", and the hero rule's doubt when it has one.
std::string stackMarks(const GameModule& module, const SaveDocument& document, int stack);

}  // namespace dv::cli
