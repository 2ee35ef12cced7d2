#include "catalogues/catalogue.h"

#include "catalogues/text_match.h"
#include "lang/languagedb.h"

#include <cstddef>

namespace dv {

std::string Catalogue::Name(int32_t i) const
{
    if (contains(i)) return names_[static_cast<size_t>(i)];
    if (kind_ == Kind::Modifiers) return "????imod" + std::to_string(i);
    if (i == -1) return "0";
    return "????item" + std::to_string(i);
}

const std::string& Catalogue::Id(int32_t i) const
{
    static const std::string kNone;
    return contains(i) ? ids_[static_cast<size_t>(i)] : kNone;
}

int32_t Catalogue::findId(std::string_view id) const
{
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id) return static_cast<int32_t>(i);
    }
    return -1;
}

bool Catalogue::matches(int32_t i, std::string_view text) const
{
    if (!contains(i)) return false;
    const auto at = static_cast<size_t>(i);
    return containsIgnoringAsciiCase(ids_[at], text) || containsIgnoringAsciiCase(names_[at], text);
}

bool Catalogue::ApplyLanguage(const std::string& path, int* changed)
{
    // A missing file leaves the table empty, so every look-up below finds nothing; an
    // unreadable one throws here, before any name has changed.
    Languagedb table;
    (void)table.Load(path);

    int count = 0;
    for (size_t i = 0; i < ids_.size(); ++i) {
        std::optional<std::string_view> text = table.Find(ids_[i]);
        if (!text || text->empty()) continue;
        std::string& name = names_[i];
        if (name == *text) continue;
        name.assign(*text);
        ++count;
    }
    if (kind_ == Kind::Modifiers && !names_.empty()) names_[0].clear();
    if (changed) *changed = count;
    return true;
}

void Catalogue::reserve(int32_t capacity)
{
    ids_.reserve(static_cast<size_t>(capacity));
    names_.reserve(static_cast<size_t>(capacity));
}

}  // namespace dv
