#include "save/slot_names.h"

#include <algorithm>

namespace dv {
namespace {

bool equalNoCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<int> parseSlot(std::string_view text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + static_cast<int>(kSlotNames.size())) return text[0] - '0';
    for (size_t k = 0; k < kSlotNames.size(); ++k)
        if (equalNoCase(text, kSlotNames[k])) return static_cast<int>(k);
    return std::nullopt;
}

std::string_view slotName(int k)
{
    if (k < 0 || static_cast<size_t>(k) >= kSlotNames.size()) return {};
    return kSlotNames[static_cast<size_t>(k)];
}

}  // namespace dv
