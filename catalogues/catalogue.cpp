#include "catalogues/catalogue.h"

#include "lang/languagedb.h"

#include <cstddef>

namespace dv {

CatalogueEntries::CatalogueEntries(int32_t n)
    : ids(static_cast<size_t>(n)), names(static_cast<size_t>(n)), count(n)
{
}

void CatalogueEntries::reserve(int32_t capacity)
{
    ids.reserve(static_cast<size_t>(capacity));
    names.reserve(static_cast<size_t>(capacity));
}

const std::string& CatalogueEntries::idAt(int32_t i) const
{
    static const std::string kNone;
    return contains(i) ? ids[static_cast<size_t>(i)] : kNone;
}

std::string CatalogueEntries::nameOr(int32_t i, std::string_view fallbackPrefix) const
{
    if (contains(i)) return names[static_cast<size_t>(i)];
    return std::string(fallbackPrefix) + std::to_string(i);
}

int32_t CatalogueEntries::findId(std::string_view id) const
{
    for (int32_t i = 0; i < count; ++i) {
        if (ids[static_cast<size_t>(i)] == id) return i;
    }
    return -1;
}

int applyLanguage(CatalogueEntries& entries, const std::string& languageFile)
{
    // A missing file leaves the table empty, so every look-up below finds nothing; an
    // unreadable one throws here, before any name has changed.
    Languagedb table;
    (void)table.Load(languageFile);

    int changed = 0;
    for (int32_t i = 0; i < entries.count; ++i) {
        std::optional<std::string_view> text = table.Find(entries.ids[static_cast<size_t>(i)]);
        if (!text || text->empty()) continue;
        std::string& name = entries.names[static_cast<size_t>(i)];
        if (name == *text) continue;
        name.assign(*text);
        ++changed;
    }
    return changed;
}

}  // namespace dv
