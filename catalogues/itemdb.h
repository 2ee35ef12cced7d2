#pragma once
// The item catalogue: a module's item_kinds1.txt, entry i being the item the save stores
// as index i.
#include "catalogues/catalogue.h"

namespace dv {

class itemdb {
public:
    // Reads the file (a Windows-style path). False, with the file and the reason, when it
    // cannot be opened, its count cannot be read, is negative, or is more than the file
    // could hold; the catalogue then keeps what it held. Entries the count announces but
    // the file does not supply have empty ids and names.
    [[nodiscard]] Status Load(const std::string& path);
    int32_t Count() const { return entries_.count; }
    // "0" for -1, the display name for 0..Count-1, "????item" + i otherwise.
    std::string Name(int32_t i) const;
    // Always true; `changed`, when given, receives how many names changed.
    bool ApplyLanguage(const std::string& path, int* changed = nullptr);

    // For the command line's listings: id i, or an empty text outside 0..Count-1.
    const std::string& Id(int32_t i) const { return entries_.idAt(i); }
    int32_t findId(std::string_view id) const { return entries_.findId(id); }

private:
    CatalogueEntries entries_;
};

}  // namespace dv
