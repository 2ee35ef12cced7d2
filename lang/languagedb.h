#pragma once
// A key-to-text table read from one language file: one entry per line, the key up to the
// first "|", the text after it (further bars included). A line without a bar has a key and
// no text. The first entry of a key is the one found.
//
// Lines end at CR, LF or CR LF (one line end); a zero byte ends the text. Nothing is
// trimmed. A line end at the very end adds no empty line; two line ends in a row give an
// empty line, which is an entry like any other.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    Languagedb() = default;
    // Entries refer into the table's own text, which a move hands over in place; a copy
    // gets its own text and entries.
    Languagedb(const Languagedb& other);
    Languagedb& operator=(const Languagedb& other);
    Languagedb(Languagedb&&) = default;
    Languagedb& operator=(Languagedb&&) = default;
    ~Languagedb() = default;

    // Reads the file through ZUtf8_16::LoadTextFile and replaces the entries. False when
    // the file does not exist (the error box has been shown); the table then keeps what it
    // held. Throws FileError for a file that exists but cannot be read, also leaving the
    // table as it was.
    [[nodiscard]] bool Load(const std::string& fileName);
    // The text of the first entry whose key equals `key` exactly (same bytes, same length);
    // none when no entry has that key or that entry has no bar. The view refers into the
    // table and stays valid until the table is loaded again or destroyed.
    std::optional<std::string_view> Find(std::string_view key) const;

    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    const std::vector<LanguageEntry>& Entries() const { return entries_; }

private:
    void index();

    std::unique_ptr<const std::string> text_;  // the decoded file; entries refer into it
    std::vector<LanguageEntry> entries_;       // in file order
    // Each key (a view into text_) to the position in entries_ of its first entry.
    std::unordered_map<std::string_view, size_t> firstEntry_;
};

// Calls `onEntry` with each entry of a language text by the rules above, in file order. The
// table reads its entries so; a reader that takes each entry once goes through them without
// building a table.
void forEachLanguageEntry(std::string_view text, const std::function<void(const LanguageEntry&)>& onEntry);

// The lines of a language text by the rules above (up to the first zero byte), as views
// into `text`. The table uses the same splitting; this is the bare splitting on its own.
std::vector<std::string_view> splitLanguageLines(std::string_view text);

}  // namespace dv
