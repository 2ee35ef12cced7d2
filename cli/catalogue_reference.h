#pragma once
// ITEM, MODIFIER and TROOP arguments: a catalogue index written in decimal, or an entry's
// id text as the catalogue file has it. A text that reads as a number is always an index.
#include "cli/outcome.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dv::cli {

struct CatalogueRef {
    std::string_view what;  // "item", "modifier", "troop"
    std::string file;       // the catalogue's file, named in messages
    int32_t count = 0;
    std::function<int32_t(std::string_view)> findId;  // -1 when no entry has the id
};

template <typename Catalogue>
CatalogueRef catalogueRef(std::string_view what, std::string file, const Catalogue& catalogue)
{
    return {what, std::move(file), catalogue.Count(), [&catalogue](std::string_view id) { return catalogue.findId(id); }};
}

// Sets `index` to the entry `text` names: an index from 0 to count-1, or the first entry
// with that id. Fails, naming the catalogue's file, for an index outside the catalogue and
// for an id no entry has.
[[nodiscard]] Outcome resolveReference(std::string_view text, const CatalogueRef& catalogue, int32_t& index);

}  // namespace dv::cli
