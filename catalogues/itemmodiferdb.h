#pragma once
// The item modifier catalogue: the game's data\item_modifiers.txt, one entry per line, no
// header; entry i is the modifier the save stores as index i.
#include "catalogues/catalogue.h"

namespace dv {

class itemmodiferdb {
public:
    // Reads the file (a Windows-style path): one entry per LF byte in the file. False,
    // with the file and the reason, when it cannot be opened; the catalogue then keeps
    // what it held.
    [[nodiscard]] Status Load(const std::string& path);
    int32_t Count() const { return entries_.count; }
    // The display name for 0..Count-1, "????imod" + i otherwise (the save stores a signed byte).
    std::string Name(int32_t i) const;
    // Always true; then empties entry 0's name whatever the file held. `changed` receives
    // how many names the file changed.
    bool ApplyLanguage(const std::string& path, int* changed = nullptr);

    // For the command line's listings: id i, or an empty text outside 0..Count-1.
    const std::string& Id(int32_t i) const { return entries_.idAt(i); }
    int32_t findId(std::string_view id) const { return entries_.findId(id); }

private:
    CatalogueEntries entries_;
};

}  // namespace dv
