/*
 * Converts between slot numbers and the names in kSlotNames, whose indexes are the slot numbers.
 */
#include "save/slot_names.h"

#include "platform/ascii.h"

namespace dv {
std::optional<int> parseSlot(std::string_view text)
{
    // With nine names '0' to '8' pass; "08" matches no name and fails.
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + static_cast<int>(kSlotNames.size())) return text[0] - '0';
    for (size_t k = 0; k < kSlotNames.size(); ++k)
        if (equalIgnoringAsciiCase(text, kSlotNames[k])) return static_cast<int>(k);
    return std::nullopt;
}

std::string_view slotName(int k)
{
    if (k < 0 || static_cast<size_t>(k) >= kSlotNames.size()) return {};
    return kSlotNames[static_cast<size_t>(k)];
}

}  // namespace dv
