#pragma once
// The choices of the kind box under the lists: which items the item list shows.
#include "catalogues/item_kind.h"

#include <array>

namespace dv {

struct KindFilter {
    enum class Rule { All, FitsLastSlot, Group };
    const char* caption;
    Rule rule;
    KindGroup group;  // for Rule::Group
};

inline constexpr std::array<KindFilter, 6> kKindFilters = {{
    {"All items", KindFilter::Rule::All, KindGroup::Weapons},
    {"Fits the slot clicked last", KindFilter::Rule::FitsLastSlot, KindGroup::Weapons},
    {"Weapons", KindFilter::Rule::Group, KindGroup::Weapons},
    {"Armour", KindFilter::Rule::Group, KindGroup::Armour},
    {"Horses", KindFilter::Rule::Group, KindGroup::Horses},
    {"Goods", KindFilter::Rule::Group, KindGroup::Goods},
}};

}  // namespace dv
