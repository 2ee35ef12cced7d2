#pragma once
// A key-to-text table read from one language file: one entry per line, the key up to the
// first "|", the text after it (further bars included). A line without a bar has a key and
// no text. The first entry of a key is the one found.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dv {

struct LanguageEntry {
    std::string_view Key;
    std::optional<std::string_view> Text;  // none when the line has no bar
};

class Languagedb {
public:
    // Reads the file through ZUtf8_16::LoadTextFile. False when the file does not exist
    // (the error box has been shown); the table then keeps what it held. Throws FileError
    // for a file that exists but cannot be read.
    bool Load(const std::string& fileName);
    // The text of the first entry whose key equals `key` exactly; none when no entry has
    // that key or the entry has no bar. The view refers into the table.
    std::optional<std::string_view> Find(std::string_view key) const;

    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    const std::vector<LanguageEntry>& Entries() const { return entries_; }

private:
    std::string text_;  // the decoded file; entries refer into it
    std::vector<LanguageEntry> entries_;
    std::unordered_map<std::string_view, size_t> firstEntry_;
};

}  // namespace dv
