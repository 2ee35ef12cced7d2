// Languagedb from arbitrary file content: its entries must be the decoded file's lines cut
// at their first bar, and Find must give the first entry of each key, also after a copy.
#include "fuzz/fuzz_check.h"
#include "lang/languagedb.h"
#include "lang/zutf8_16.h"

#include <unordered_map>

namespace {

// The lines by the format's rules, written out plainly: CR, LF and CR LF each end a line,
// a zero byte ends the text, and a line end at the very end adds no empty line.
std::vector<std::string_view> referenceLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = dv::fuzz::inputFile(dv::fuzz::asText(data, size));
    dv::Languagedb table;
    FUZZ_CHECK(table.Load(path));

    std::string decoded;
    FUZZ_CHECK(dv::ZUtf8_16::LoadTextFile(path, decoded));
    const std::vector<std::string_view> lines = referenceLines(decoded);
    FUZZ_CHECK(dv::splitLanguageLines(decoded) == lines);
    FUZZ_CHECK(table.EntryCount() == static_cast<int32_t>(lines.size()));

    std::unordered_map<std::string_view, std::optional<std::string_view>> first;
    for (size_t i = 0; i < lines.size(); ++i) {
        const dv::LanguageEntry& entry = table.Entries()[i];
        const size_t bar = lines[i].find('|');
        FUZZ_CHECK(entry.Key == lines[i].substr(0, bar));
        FUZZ_CHECK(entry.Text.has_value() == (bar != std::string_view::npos));
        if (entry.Text) FUZZ_CHECK(*entry.Text == lines[i].substr(bar + 1));
        FUZZ_CHECK(entry.Key.find_first_of("\r\n") == std::string_view::npos);
        first.try_emplace(entry.Key, entry.Text);
    }

    const dv::Languagedb copy = table;
    for (const auto& [key, text] : first) {
        FUZZ_CHECK(table.Find(key) == text);
        FUZZ_CHECK(copy.Find(key) == text);
        // A key ends before the first bar, so no key holds one.
        FUZZ_CHECK(!table.Find(std::string(key) + '|'));
    }
    return 0;
}
