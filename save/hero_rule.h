#pragma once
// A hero (troop flag 0x10: the player, a companion, a lord) is one person: a stack holds one
// of them, and one stands in the party at most once. The game does not expect either to be
// broken; the editor makes such an edit all the same and says why it is doubtful.
#include "catalogues/trpdb.h"
#include "save/save_document.h"

#include <string>

namespace dv {

// Why stack `stack` of `document` as it now stands breaks the hero rule: "<name> is a hero,
// one person: a stack holds 1 of them, not 40", or "<name> is a hero and stands in the party
// already (stack 3)"; empty when it does not, or when the stack is not in the party.
std::string heroProblem(const SaveDocument& document, const trpdb& troops, int stack);

}  // namespace dv
