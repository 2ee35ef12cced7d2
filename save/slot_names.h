#pragma once
// The nine editable equipment slots by number and by name, in slot order.
#include <array>
#include <optional>
#include <string_view>

namespace dv {

inline constexpr std::array<std::string_view, 9> kSlotNames = {
    "weapon1", "weapon2", "weapon3", "weapon4", "head", "body", "leg", "hand", "horse",
};

// "0" to "8", or a slot name in any letter case.
std::optional<int> parseSlot(std::string_view text);
// The name of slot k (0 to 8); empty for any other k.
std::string_view slotName(int k);

}  // namespace dv
