#include "lang/languagedb.h"

#include "lang/zutf8_16.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dv {
namespace {

constexpr char kKeyTextSeparator = '|';

// Finds line ends from a position on: the next CR and the next LF are each searched with
// memchr and remembered, so a text is passed over in long strides rather than byte by byte.
class LineEnds {
public:
    explicit LineEnds(std::string_view text) : text_(text), cr_(find('\r', 0)), lf_(find('\n', 0)) {}

    // The position of the first CR or LF at or after `from`; npos when there is none.
    size_t next(size_t from)
    {
        if (cr_ < from) cr_ = find('\r', from);
        if (lf_ < from) lf_ = find('\n', from);
        return std::min(cr_, lf_);
    }

private:
    size_t find(char c, size_t from) const
    {
        if (from >= text_.size()) return std::string_view::npos;
        const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - text_.data()) : std::string_view::npos;
    }

    std::string_view text_;
    size_t cr_;  // the last CR found (npos: none from there on)
    size_t lf_;  // the last LF found (npos: none from there on)
};

// Calls `onLine` with each line of `text` up to its first zero byte. CR, LF and CR LF each
// end a line; a line end at the very end adds no empty line.
template <class OnLine>
void forEachLine(std::string_view text, OnLine&& onLine)
{
    text = text.substr(0, text.find('\0'));
    LineEnds ends(text);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = ends.next(start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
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

void forEachLanguageEntry(std::string_view text, const std::function<void(const LanguageEntry&)>& onEntry)
{
    forEachLine(text, [&](std::string_view line) {
        LanguageEntry entry;
        if (const size_t bar = line.find(kKeyTextSeparator); bar == std::string_view::npos) {
            entry.Key = line;
        } else {
            entry.Key = line.substr(0, bar);
            entry.Text = line.substr(bar + 1);
        }
        onEntry(entry);
    });
}

void Languagedb::index()
{
    entries_.clear();
    firstEntry_.clear();
    if (!text_) return;
    // One entry a line: the line ends counted first, so the entries are placed once.
    entries_.reserve(static_cast<size_t>(std::count(text_->begin(), text_->end(), '\n')) + 1);
    forEachLanguageEntry(*text_, [&](const LanguageEntry& entry) { entries_.push_back(entry); });
    firstEntry_.reserve(entries_.size());
    // try_emplace keeps the first entry of a key.
    for (size_t i = 0; i < entries_.size(); ++i) firstEntry_.try_emplace(entries_[i].Key, i);
}

}  // namespace dv
