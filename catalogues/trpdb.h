#pragma once
// The troop catalogue: a module's troops.txt, entry i being the troop the save stores as
// index i.
#include "catalogues/lazy_catalogue.h"
#include "platform/status.h"

#include <string>
#include <string_view>

namespace dv {

class trpdb : public LazyCatalogue {
public:
    trpdb() : LazyCatalogue(Kind::Troops) {}

    // Reads the file (a Windows-style path, mapped onto the disk). Fails, naming the file
    // and the reason, when it cannot be read or its entry count is missing, negative or more
    // than the file could hold; the catalogue then keeps what it held. Entries the count
    // announces but the file does not supply have empty ids and names.
    [[nodiscard]] Status Load(const std::string& path);

private:
    // The troop file's layout: a first line (not examined), the entry count N, then N
    // entries of seven lines each, the first starting with the id and the name. Reads the
    // header and the count; the entries are read as they are asked for.
    [[nodiscard]] Status parse(const std::string& path);
    void readEntriesThrough(int32_t index) const override;
};

}  // namespace dv
