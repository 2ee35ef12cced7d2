#pragma once
// The shape the item, modifier and troop catalogues share: one entry per catalogue index,
// each an id text and a display name, taken byte for byte from the game's file; the display
// names can be replaced from a language file. The kind of file the entries came from decides
// the two rules that differ: Name outside the entries, and what ApplyLanguage does to entry 0.
//
// Only itemdb, itemmodiferdb and trpdb make catalogues: each reads its own file layout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Catalogue {
public:
    enum class Kind { Items, Modifiers, Troops };

    int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
    bool contains(int32_t i) const { return i >= 0 && i < Count(); }

    // The display name of entry i for 0..Count-1. Items and troops: "0" for -1 (an empty
    // slot or stack), "????item" followed by i in decimal for any other index (troops use
    // the same word). Modifiers: "????imod" followed by i for every index outside the entries
    // (the save stores a modifier as a signed byte, so any of -128..127 may be asked for).
    std::string Name(int32_t i) const;

    // Id i (the language key, as the file has it), or an empty text outside 0..Count-1.
    const std::string& Id(int32_t i) const;
    // The index of the first entry whose id is `id`, byte for byte; -1 when none.
    int32_t findId(std::string_view id) const;

    // True when `text` is part of entry i's id or display name, ignoring ASCII letter case
    // (text_match.h): a filter for the lists. An empty text matches every entry; an index
    // outside the entries matches nothing.
    bool matches(int32_t i, std::string_view text) const;

    // Loads the language file into a table of its own and gives each entry whose id has a
    // non-empty translation that translation as its display name; then, for modifiers, empties
    // entry 0's display name whatever the file held (modifier 0 is "no modifier"). A missing
    // file changes no name (the language table reports it in the error box); an unreadable
    // one throws FileError before any name changes. `changed`, when given, receives how many
    // display names the file changed. Returns true: nothing here can fail without throwing.
    bool ApplyLanguage(const std::string& path, int* changed = nullptr);

protected:
    explicit Catalogue(Kind kind) : kind_(kind) {}

    // Room for `capacity` entries, so appending them moves nothing; the caller has checked
    // the number against the file's size.
    void reserve(int32_t capacity);
    // Adds an entry at the end, its id and display name copied from the views.
    void append(std::string_view id, std::string_view name)
    {
        ids_.emplace_back(id);
        names_.emplace_back(name);
    }

private:
    Kind kind_;
    std::vector<std::string> ids_;    // language keys; never changed after loading
    std::vector<std::string> names_;  // display names, possibly translated; as many as ids_
};

}  // namespace dv
