#pragma once
// One catalogue loader from arbitrary file content: Load, then Count, Name and Id over the
// whole range and around and far beyond its ends. A refused file leaves the catalogue
// empty and says why; names outside the range follow the fallback rule.
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <climits>
#include <string>

namespace dv::fuzz {

struct CatalogueRules {
    std::string_view fallbackPrefix;  // Name(i) outside 0..Count-1 is this followed by i
    bool minusOneIsZero;              // Name(-1) is "0"
};

template <class Catalogue>
void fuzzCatalogue(std::string_view content, const CatalogueRules& rules)
{
    const std::string& path = inputFile(content);
    Catalogue catalogue;
    const Status loaded = catalogue.Load(path);
    if (!loaded) {
        FUZZ_CHECK(!loaded.reason().empty());
        FUZZ_CHECK(loaded.file() == path);
        FUZZ_CHECK(catalogue.Count() == 0);
    }
    const int32_t count = catalogue.Count();
    FUZZ_CHECK(count >= 0);
    // Every entry the count announces takes at least one byte of the file.
    FUZZ_CHECK(static_cast<size_t>(count) <= content.size());

    auto expectFallback = [&](int32_t i) {
        if (i == -1 && rules.minusOneIsZero) {
            FUZZ_CHECK(catalogue.Name(i) == "0");
            return;
        }
        FUZZ_CHECK(catalogue.Name(i) == std::string(rules.fallbackPrefix) + std::to_string(i));
        FUZZ_CHECK(catalogue.Id(i).empty());
    };
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = catalogue.Name(i);
        const std::string& id = catalogue.Id(i);
        // Ids and names are single tokens taken from the file.
        FUZZ_CHECK(name.size() <= content.size() && id.size() <= content.size());
        FUZZ_CHECK(name.find_first_of(" \t\n\v\f\r") == std::string::npos);
        FUZZ_CHECK(id.find_first_of(" \t\n\v\f\r") == std::string::npos);
        // findId walks the entries: checked on the first ones only, to keep runs fast.
        if (!id.empty() && i < 64) FUZZ_CHECK(catalogue.findId(id) >= 0 && catalogue.findId(id) <= i);
    }
    for (int32_t i : {-1, -2, -128, INT32_MIN, count, count + 1, INT32_MAX}) {
        if (i >= 0 && i < count) continue;  // count + 1 can wrap only at INT32_MAX entries
        expectFallback(i);
    }
}

}  // namespace dv::fuzz
