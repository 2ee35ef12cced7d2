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
    // Made aside and moved in, so a failure part-way leaves no half index.
    std::unordered_map<std::string_view, int32_t> firstById;
    firstById.reserve(entries_.size());
    std::vector<int32_t> nextSameId(entries_.size(), -1);
    // From the last entry to the first, so each id ends at its first entry and each chain
    // runs in file order.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const auto [found, added] = firstById.try_emplace(entry(i).id, i);
        if (!added) {
            nextSameId[static_cast<size_t>(i)] = found->second;
            found->second = i;
        }
    }
    std::vector<int32_t> firstSameId(entries_.size(), -1);
    for (const auto& [id, first] : firstById)
        for (int32_t i = first; i >= 0; i = nextSameId[static_cast<size_t>(i)]) firstSameId[static_cast<size_t>(i)] = first;
    firstById_ = std::move(firstById);
    nextSameId_ = std::move(nextSameId);
    firstSameId_ = std::move(firstSameId);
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

    // Names live in the catalogue file's bytes or in one buffer of translations. The new
    // buffer is made first, large enough for every text of this file and every name an
    // earlier file gave, so that nothing can fail once the names start changing.
    if (nextSameId_.size() != entries_.size()) indexIds();
    const std::string_view file = file_.view();
    const auto within = [](std::string_view name, const char* start, size_t size) {
        const std::less<const char*> before;
        return !before(name.data(), start) && !before(start + size, name.data() + name.size());
    };
    const auto given = [&](std::string_view name) { return !name.empty() && !within(name, file.data(), file.size()); };
    size_t earlierBytes = 0;
    for (const Entry& entry : entries_)
        if (given(entry.name)) earlierBytes += entry.name.size();
    const size_t capacity = text.size() + earlierBytes;
    auto translated = std::make_unique_for_overwrite<char[]>(capacity);
    size_t used = 0;
    const auto keep = [&](std::string_view name) {
        if (!name.empty()) std::memcpy(translated.get() + used, name.data(), name.size());
        const std::string_view kept(translated.get() + used, name.size());
        used += name.size();
        return kept;
    };

    // The file's entries are taken in order, each looked up among the ids: the first entry
    // of a key holds, and gives its text to every entry of that id. A language file lists its
    // keys in the catalogue's order, so the entry after the one found last is tried first,
    // and the ids are looked up only where the file leaves that order.
    int count = 0;
    std::vector<bool> keyTaken(entries_.size());
    size_t following = 0;  // the entry after the one found last
    forEachLanguageEntry(text, [&](const LanguageEntry& line) {
        int32_t first = -1;
        if (following < entries_.size() && entries_[following].id == line.Key) {
            first = firstSameId_[following];
            ++following;
        } else if (const auto found = firstById_.find(line.Key); found != firstById_.end()) {
            first = found->second;
            following = static_cast<size_t>(first) + 1;
        }
        if (first < 0 || keyTaken[static_cast<size_t>(first)]) return;
        keyTaken[static_cast<size_t>(first)] = true;
        if (!line.Text || line.Text->empty()) return;
        std::string_view kept;  // the text in the new buffer, once an entry takes it
        for (int32_t i = first; i >= 0; i = nextSameId_[static_cast<size_t>(i)]) {
            Entry& entry = entries_[static_cast<size_t>(i)];
            if (entry.name == *line.Text) continue;
            if (kept.empty()) kept = keep(*line.Text);
            entry.name = kept;
            ++count;
        }
    });
    // The names an earlier file gave and this one left move into the new buffer.
    for (Entry& entry : entries_)
        if (given(entry.name) && !within(entry.name, translated.get(), capacity)) entry.name = keep(entry.name);
    if (kind_ == Kind::Modifiers && !entries_.empty()) entries_[0].name = {};
    translated_ = std::move(translated);
    if (changed) *changed = count;
    return true;
}

}  // namespace dv
