#pragma once
// Plain-text descriptions of a slot and a stack, shared by `show` and the two edits. Names
// are the catalogues' texts, in the narrow character set as they are.
#include "cli/module_context.h"
#include "save/dvsavfile.h"

#include <string>

namespace dv::cli {

// Where the loaded file lies on the file system: what output shows, ready for other
// programs (messages keep the path as built).
std::string fileSystemPath(const Dvsavfile& image);

// "item 5 Sword, modifier 3 Rusty"; an empty slot (item -1) reads "item -1 (empty)".
// The modifier is the slot's byte read as signed, as the window shows it.
std::string describeSlot(const ModuleContext& module, const Dvsavfile& image, int k);
// The window's party line, name*count, and the troop index: "Swordsman*25 (troop 7)".
std::string describeStack(const ModuleContext& module, const Dvsavfile& image, int i);

}  // namespace dv::cli
