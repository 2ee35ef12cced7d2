#pragma once
// The item modifier catalogue: the game's data\item_modifiers.txt, one entry per line, no
// header; entry i is the modifier the save stores as index i.
#include "catalogues/catalogue.h"
#include "catalogues/item_facts.h"
#include "platform/status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class itemmodiferdb : public Catalogue {
public:
    itemmodiferdb() : Catalogue(Kind::Modifiers) {}

    // Reads the file (a Windows-style path, mapped onto the disk): one entry per LF byte in
    // the file. Fails, naming the file and the reason, when it cannot be read; the catalogue
    // then keeps what it held.
    [[nodiscard]] Status Load(const std::string& path);

    // The price factor and rarity of modifier i (item_facts.h); none for an index outside
    // the entries or a line that does not hold them.
    std::optional<ModifierFacts> facts(int32_t i) const;

private:
    friend class Catalogue;  // loadWhole parses
    // The modifier file's layout: as many entries as LF bytes; entry i is the first two
    // tokens read after entry i-1's line, so a blank line moves the later entries up one
    // index and leaves the last ones empty.
    [[nodiscard]] Status parse(std::string_view bytes, const std::string& path);
    [[nodiscard]] Status parse(const std::string& path) { return parse(fileBytes(), path); }

    std::vector<std::optional<ModifierFacts>> facts_;  // per entry, read with it
};

}  // namespace dv
