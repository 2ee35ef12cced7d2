#pragma once
// The troop catalogue: a module's troops.txt, entry i being the troop the save stores as
// index i.
#include "catalogues/catalogue.h"
#include "platform/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

class trpdb : public Catalogue {
public:
    // Troop flag bit 0x10: a hero, one person (the player, a companion, a lord) rather than
    // a kind of soldier a stack holds many of.
    static constexpr uint32_t kHeroFlag = 0x10;

    trpdb() : Catalogue(Kind::Troops) {}

    // Reads the file (a Windows-style path, mapped onto the disk). Fails, naming the file
    // and the reason, when it cannot be read or its entry count is missing, negative or more
    // than the file could hold; the catalogue then keeps what it held. Entries the count
    // announces but the file does not supply have empty ids and names.
    [[nodiscard]] Status Load(const std::string& path);

    // Troop i's flags as its line gives them; 0 outside the entries, and for a line whose
    // flags are not an unsigned 32-bit decimal number.
    uint32_t flags(int32_t i) const;
    // Whether troop i is a hero (flag bit 0x10); false outside the entries.
    bool isHero(int32_t i) const { return (flags(i) & kHeroFlag) != 0; }

private:
    friend class Catalogue;  // loadWhole parses
    // The troop file's layout: a first line (not examined), the entry count N, then N
    // entries of seven lines each, the first being `id name plural flags ...`.
    [[nodiscard]] Status parse(const std::string& path);

    std::vector<uint32_t> flags_;  // per entry
};

}  // namespace dv
