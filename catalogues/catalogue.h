#pragma once
// The shape the item, modifier and troop catalogues share: one entry per catalogue index,
// each an id text and a display name, taken byte for byte from the game's file; the display
// names can be replaced from a language file. The kind of file the entries came from decides
// the two rules that differ: Name outside the entries, and what ApplyLanguage does to entry 0.
//
// Only itemdb, itemmodiferdb, trpdb and skilldb make catalogues: each reads its own file
// layout.
#include "catalogues/catalogue_reader.h"
#include "platform/file_io.h"
#include "platform/status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dv {

class Catalogue {
public:
    enum class Kind { Items, Modifiers, Troops, Skills };

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    bool contains(int32_t i) const { return i >= 0 && i < Count(); }

    // The display name of entry i for 0..Count-1. Items and troops: "0" for -1 (an empty
    // slot or stack), "????item" followed by i in decimal for any other index (troops use
    // the same word). Modifiers: "????imod" followed by i for every index outside the entries
    // (the save stores a modifier as a signed byte, so any of -128..127 may be asked for).
    std::string Name(int32_t i) const;

    // Id i (the language key, as the file has it), or an empty text outside 0..Count-1.
    std::string Id(int32_t i) const;
    // The index of the first entry whose id is `id`, byte for byte; -1 when none.
    int32_t findId(std::string_view id) const;

    // True when `text` is part of entry i's id or display name, ignoring ASCII letter case and
    // taking "_" and " " alike (platform/ascii.h containsName): a filter for the lists. An empty text matches every entry; an index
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

    // Reads `path` (a Windows-style path) whole into a new catalogue of the caller's kind and
    // parses it with its `parse(path)`; only a file read and parsed whole replaces `into`, so
    // a failed load keeps what the catalogue held. Each kind names Catalogue its friend.
    template <class Db>
    static Status loadWhole(Db& into, const std::string& path)
    {
        FileBytes file;
        if (Status read = readCatalogueFile(path, file); !read) return read;
        Db loaded;
        loaded.keep(std::move(file));
        if (Status parsed = loaded.parse(path); !parsed) return parsed;
        into = std::move(loaded);
        return Status::success();
    }

    // The file the entries are read from: the catalogue keeps its bytes, and entries refer
    // into them. Set before the entries are appended.
    void keep(FileBytes file) { file_ = std::move(file); }
    std::string_view fileBytes() const { return file_.view(); }

    // Makes room for `count` entries, so appending them moves nothing; the caller has
    // checked the number against the file's size.
    void reserve(int32_t count) { entries_.reserve(static_cast<size_t>(count)); }
    // Adds the next entry; both views lie in the kept file's bytes.
    void append(std::string_view id, std::string_view name) { entries_.push_back({id, name}); }
    // Entry i's id as it lies in the kept file's bytes; 0 <= i < Count().
    std::string_view idInFile(int32_t i) const { return entry(i).id; }

private:
    struct Entry {
        std::string_view id;    // the language key, in the file's bytes; never changed
        std::string_view name;  // the display name, in the file's bytes or in translated_
    };

    // Entry i; 0 <= i < Count().
    const Entry& entry(int32_t i) const { return entries_[static_cast<size_t>(i)]; }
    // Finds each entry's id: the first entry of an id, and for each entry the first and the
    // next of the same id. Made by the first language file applied, and kept for the next.
    void indexIds();

    Kind kind_;
    // Ids and names are views, not strings of their own, so loading a file of thousands of
    // entries makes no copy and no allocation per entry. The buffers are held through
    // pointers, so moving a catalogue leaves the views valid; copying one is not allowed.
    FileBytes file_;
    std::unique_ptr<char[]> translated_;  // the display names a language file gave
    std::vector<Entry> entries_;          // every entry of the file, read when it is loaded
    std::unordered_map<std::string_view, int32_t> firstById_;  // each id to its first entry, once indexed
    std::vector<int32_t> nextSameId_;   // entry i to the next entry of its id; -1 after the last
    std::vector<int32_t> firstSameId_;  // entry i to the first entry of its id
};

}  // namespace dv
