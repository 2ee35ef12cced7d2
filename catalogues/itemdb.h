#pragma once
// The item catalogue: a module's item_kinds1.txt, entry i being the item the save stores
// as index i.
#include "catalogues/catalogue.h"
#include "catalogues/item_facts.h"
#include "platform/file_io.h"
#include "platform/status.h"

#include <optional>
#include <string>
#include <string_view>

namespace dv {

class itemdb : public Catalogue {
public:
    itemdb() : Catalogue(Kind::Items) {}

    // Reads the file (a Windows-style path, mapped onto the disk). Fails, naming the file
    // and the reason, when it cannot be read or its entry count is missing, negative or more
    // than the file could hold; the catalogue then keeps what it held. Entries the count
    // announces but the file does not supply have empty ids and names.
    [[nodiscard]] Status Load(const std::string& path);

    // The facts of item i (item_facts.h), read from its line of the loaded file on each call
    // (reading every item's facts while loading would cost several times the rest of the
    // load); none for an index outside the entries or a line that does not hold them.
    std::optional<ItemFacts> facts(int32_t i) const;

private:
    friend class Catalogue;  // loadWhole parses
    // The item file's layout: a first line (not examined except for the factions header),
    // the entry count N, then N entries of: a line starting with the id and the name; when
    // the first line is exactly "itemsfile version 3", a count F on a line of its own and,
    // when F > 0, a line of faction numbers; a line starting with a count M; M further lines.
    [[nodiscard]] Status parse(const std::string& path);
};

}  // namespace dv
