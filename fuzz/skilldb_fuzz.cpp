// The skill catalogue loader (skills.txt) from arbitrary file content; each skill's flags and
// highest level are read from its own line only.
#include "catalogues/skilldb.h"
#include "fuzz/catalogue_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dv::fuzz::fuzzCatalogue<dv::skilldb>(dv::fuzz::asText(data, size), {"????item", true});
    dv::skilldb skills;
    if (skills.Load(dv::fuzz::inputFile(dv::fuzz::asText(data, size))))
        for (int32_t s = -1; s <= skills.Count(); ++s) {
            const bool inside = s >= 0 && s < skills.Count();
            if (!inside) FUZZ_CHECK(!skills.inUse(s) && skills.maxLevel(s) == 0);
            FUZZ_CHECK(skills.maxLevel(s) >= 0);
        }
    return 0;
}
