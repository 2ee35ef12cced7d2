#include "catalogues/catalogue.h"

#include "platform/ascii.h"
#include "lang/languagedb.h"
#include "lang/zutf8_16.h"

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

void Catalogue::indexIds()
{
    firstById_.clear();
    firstById_.reserve(entries_.size());
    nextSameId_.assign(entries_.size(), -1);
    // From the last entry to the first, so each id ends at its first entry and each chain
    // runs in file order.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const auto [found, added] = firstById_.try_emplace(entry(i).id, i);
        if (!added) {
            nextSameId_[static_cast<size_t>(i)] = found->second;
            found->second = i;
        }
    }
}

bool Catalogue::matches(int32_t i, std::string_view text) const
{
    if (!contains(i)) return false;
    const Entry& e = entry(i);
    return containsName(e.id, text) || containsName(e.name, text);
}

bool Catalogue::ApplyLanguage(const std::string& path, int* changed)
{
    // A missing file gives no entries (the loader reports it in the error box), so no name
    // changes; an unreadable one throws here, before any name has changed.
    std::string text;
    (void)ZUtf8_16::LoadTextFile(path, text);

    // The file's entries are taken in order, each looked up among the ids: the first entry
    // of a key holds, and gives its text to every entry of that id. The new names refer into
    // the text for now. Every name that is not the catalogue file's own (given now or by an
    // earlier file) then moves into one buffer of its own, sized once.
    if (nextSameId_.size() != entries_.size()) indexIds();
    int count = 0;
    std::vector<Entry> entries = entries_;
    std::vector<bool> keyTaken(entries.size());
    forEachLanguageEntry(text, [&](const LanguageEntry& line) {
        const auto found = firstById_.find(line.Key);
        if (found == firstById_.end() || keyTaken[static_cast<size_t>(found->second)]) return;
        keyTaken[static_cast<size_t>(found->second)] = true;
        if (!line.Text || line.Text->empty()) return;
        for (int32_t i = found->second; i >= 0; i = nextSameId_[static_cast<size_t>(i)]) {
            Entry& entry = entries[static_cast<size_t>(i)];
            if (entry.name != *line.Text) {
                entry.name = *line.Text;
                ++count;
            }
        }
    });
    const std::string_view file = file_.view();
    const auto inFile = [&file](std::string_view name) {
        const std::less<const char*> before;
        return name.empty() || (!before(name.data(), file.data()) && !before(file.data() + file.size(), name.data()));
    };
    size_t translatedBytes = 0;
    for (const Entry& entry : entries)
        if (!inFile(entry.name)) translatedBytes += entry.name.size();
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
