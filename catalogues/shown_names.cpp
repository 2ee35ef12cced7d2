/*
 * Turns stored names into the text a user sees. The clean-up itself runs on UTF-8: shownName
 * converts from the narrow set when it has to, shownUtf8 replaces and trims, and the result is
 * converted back. shownItemName first joins modifier and item with composeItemName on the stored
 * bytes, then passes the whole to shownName once; modifierLabel cuts the placeholder out and ends
 * in shownName as well.
 */
#include "catalogues/shown_names.h"

#include "platform/codepage.h"

#include <algorithm>

namespace dv {
namespace {

constexpr std::string_view kPlaceholder = "%s";
constexpr std::string_view kIdPrefix = "imod_";

bool isJoiner(char c) { return c == '_' || c == ' '; }

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000 in UTF-8

std::string_view trimmedUtf8(std::string_view text)
{
    // Each pass takes at most one space off each end, and a pass that removes nothing ends the
    // loop, so ASCII and ideographic spaces may be mixed in any order.
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        if (text.front() == ' ') text.remove_prefix(1), trimmed = true;
        else if (text.starts_with(kIdeographicSpace)) text.remove_prefix(kIdeographicSpace.size()), trimmed = true;
        // The removal at the front may have emptied the text, and back() on an empty view is
        // undefined.
        if (text.empty()) break;
        if (text.back() == ' ') text.remove_suffix(1), trimmed = true;
        else if (text.ends_with(kIdeographicSpace)) text.remove_suffix(kIdeographicSpace.size()), trimmed = true;
    }
    return text;
}

std::string shownUtf8(std::string utf8)
{
    // Replaced before trimming, so "_Sword_" ends as "Sword".
    std::replace(utf8.begin(), utf8.end(), '_', ' ');
    return std::string(trimmedUtf8(utf8));
}

}  // namespace

std::string shownName(std::string_view name)
{
    if (codepage::narrowIsUtf8()) return shownUtf8(std::string(name));
    return codepage::utf8ToNarrow(shownUtf8(codepage::narrowToUtf8(name)));
}

std::string composeItemName(std::string_view modifierName, std::string_view itemName)
{
    if (modifierName.empty()) return std::string(itemName);
    std::string name(modifierName);
    if (const size_t at = name.find(kPlaceholder); at != std::string::npos) {
        name.replace(at, kPlaceholder.size(), itemName);
        return name;
    }
    const bool underscores = itemName.find('_') != std::string_view::npos && itemName.find(' ') == std::string_view::npos;
    name += underscores ? '_' : ' ';
    name += itemName;
    return name;
}

std::string shownItemName(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier)
{
    if (item == -1) return std::string(kEmptySlotText);
    if (modifier == 0) return shownName(items.Name(item));
    return shownName(composeItemName(modifiers.Name(modifier), items.Name(item)));
}

std::string modifierLabel(std::string_view modifierName, std::string_view modifierId)
{
    std::string label(modifierName);
    if (size_t at = label.find(kPlaceholder); at != std::string::npos) {
        size_t end = at + kPlaceholder.size();
        // Only one joiner goes, by preference the one in front: "Old_%s_Helm" loses "_%s" and
        // becomes "Old_Helm", its words still apart.
        if (at > 0 && isJoiner(label[at - 1]))
            --at;
        else if (end < label.size() && isJoiner(label[end]))
            ++end;
        label.erase(at, end - at);
    }
    const size_t first = label.find_first_not_of("_ ");
    if (first == std::string::npos) {
        if (modifierId.starts_with(kIdPrefix)) modifierId.remove_prefix(kIdPrefix.size());
        return shownName(modifierId);
    }
    return shownName(label.substr(first, label.find_last_not_of("_ ") + 1 - first));
}

std::string modifierLabel(const itemmodiferdb& modifiers, int32_t i)
{
    if (!modifiers.contains(i)) return {};
    return modifierLabel(modifiers.Name(i), modifiers.Id(i));
}

}  // namespace dv
