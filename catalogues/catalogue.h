#pragma once
// What the three catalogues share: id texts and display names in file order, the entry
// count, and the replacement of display names from a language file.
#include "platform/status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

struct CatalogueEntries {
    std::vector<std::string> ids;    // language keys, taken byte for byte
    std::vector<std::string> names;  // display names, possibly translated
    int32_t count = 0;               // always the size of both sequences

    CatalogueEntries() = default;
    // `count` entries with empty ids and names; the caller has checked the count.
    explicit CatalogueEntries(int32_t count);

    // Room for `capacity` entries, so appending them moves nothing; the caller has checked
    // the number.
    void reserve(int32_t capacity);
    // Adds an entry at the end, its id and name copied from the views.
    void append(std::string_view id, std::string_view name)
    {
        ids.emplace_back(id);
        names.emplace_back(name);
        ++count;
    }

    bool contains(int32_t i) const { return i >= 0 && i < count; }
    // Id i for 0..count-1; an empty text otherwise.
    const std::string& idAt(int32_t i) const;
    // Display name i for 0..count-1; otherwise `fallbackPrefix` followed by i in decimal
    // (with its minus sign).
    std::string nameOr(int32_t i, std::string_view fallbackPrefix) const;

    // Index of the first entry whose id is `id`; -1 when none.
    int32_t findId(std::string_view id) const;
};

// Loads the language file into a table of its own and gives each entry whose id has a
// non-empty translation that translation as its display name. Returns how many display
// names changed. A missing file changes nothing (the table reports it in the error box);
// an unreadable one throws FileError before any name changes.
int applyLanguage(CatalogueEntries& entries, const std::string& languageFile);

}  // namespace dv
