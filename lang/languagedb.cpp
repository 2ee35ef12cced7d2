#include "lang/languagedb.h"

#include "lang/zutf8_16.h"

#include <utility>

namespace dv {
namespace {

constexpr char kKeyTextSeparator = '|';

// Calls `onLine` with each line of `text` up to its first zero byte. CR, LF and CR LF each
// end a line; a line end at the very end adds no empty line.
template <class OnLine>
void forEachLine(std::string_view text, OnLine&& onLine)
{
    text = text.substr(0, text.find('\0'));
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    const char* at = start;
    while (at != end) {
        const char c = *at;
        if (c != '\r' && c != '\n') {
            ++at;
            continue;
        }
        onLine(std::string_view(start, static_cast<size_t>(at - start)));
        ++at;
        if (c == '\r' && at != end && *at == '\n') ++at;
        start = at;
    }
    if (start != end) onLine(std::string_view(start, static_cast<size_t>(end - start)));
}

}  // namespace

std::vector<std::string_view> splitLanguageLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

Languagedb::Languagedb(const Languagedb& other)
    : text_(other.text_ ? std::make_unique<const std::string>(*other.text_) : nullptr)
{
    index();
}

Languagedb& Languagedb::operator=(const Languagedb& other)
{
    if (this != &other) *this = Languagedb(other);
    return *this;
}

bool Languagedb::Load(const std::string& fileName)
{
    auto text = std::make_unique<std::string>();
    if (!ZUtf8_16::LoadTextFile(fileName, *text)) return false;
    // Built aside and moved in, so a failure part-way leaves the table as it was.
    Languagedb loaded;
    loaded.text_ = std::move(text);
    loaded.index();
    *this = std::move(loaded);
    return true;
}

std::optional<std::string_view> Languagedb::Find(std::string_view key) const
{
    const auto found = firstEntry_.find(key);
    if (found == firstEntry_.end()) return std::nullopt;
    return entries_[found->second].Text;
}

void Languagedb::index()
{
    entries_.clear();
    firstEntry_.clear();
    if (!text_) return;
    forEachLine(*text_, [&](std::string_view line) {
        LanguageEntry entry;
        if (const size_t bar = line.find(kKeyTextSeparator); bar == std::string_view::npos) {
            entry.Key = line;
        } else {
            entry.Key = line.substr(0, bar);
            entry.Text = line.substr(bar + 1);
        }
        firstEntry_.try_emplace(entry.Key, entries_.size());
        entries_.push_back(entry);
    });
}

}  // namespace dv
