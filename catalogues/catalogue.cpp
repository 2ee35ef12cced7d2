#include "catalogues/catalogue.h"

#include "platform/ascii.h"
#include "lang/languagedb.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>

namespace dv {

std::string Catalogue::Name(int32_t i) const
{
    if (contains(i)) return std::string(entry(i).name);
    if (kind_ == Kind::Modifiers) return "????imod" + std::to_string(i);
    if (i == -1) return "0";
    return "????item" + std::to_string(i);
}

std::string Catalogue::Id(int32_t i) const
{
    return contains(i) ? std::string(entry(i).id) : std::string();
}

int32_t Catalogue::findId(std::string_view id) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    return found == entries_.end() ? -1 : static_cast<int32_t>(found - entries_.begin());
}

bool Catalogue::matches(int32_t i, std::string_view text) const
{
    if (!contains(i)) return false;
    const Entry& e = entry(i);
    return containsName(e.id, text) || containsName(e.name, text);
}

bool Catalogue::ApplyLanguage(const std::string& path, int* changed)
{
    // A missing file leaves the table empty, so every look-up below finds nothing; an
    // unreadable one throws here, before any name has changed.
    Languagedb table;
    (void)table.Load(path);

    // The new names refer into the table for now. Every name that is not the file's own
    // (given now or by an earlier file) then moves into one buffer of its own, sized once.
    int count = 0;
    std::vector<Entry> entries = entries_;
    const std::string_view file = file_.view();
    const auto inFile = [&file](std::string_view name) {
        const std::less<const char*> before;
        return name.empty() || (!before(name.data(), file.data()) && !before(file.data() + file.size(), name.data()));
    };
    size_t translatedBytes = 0;
    for (Entry& entry : entries) {
        std::optional<std::string_view> text = table.Find(entry.id);
        if (text && !text->empty() && entry.name != *text) {
            entry.name = *text;
            ++count;
        }
        if (!inFile(entry.name)) translatedBytes += entry.name.size();
    }
    if (kind_ == Kind::Modifiers && !entries.empty()) entries[0].name = {};

    auto translated = std::make_unique_for_overwrite<char[]>(translatedBytes);
    size_t used = 0;
    for (Entry& entry : entries) {
        if (inFile(entry.name)) continue;
        std::memcpy(translated.get() + used, entry.name.data(), entry.name.size());
        entry.name = {translated.get() + used, entry.name.size()};
        used += entry.name.size();
    }
    entries_ = std::move(entries);
    translated_ = std::move(translated);
    if (changed) *changed = count;
    return true;
}

}  // namespace dv
