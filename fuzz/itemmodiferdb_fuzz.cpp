// The item modifier catalogue loader (item_modifiers.txt) from arbitrary file content: one
// entry per LF byte, whatever the lines hold.
#include "catalogues/itemmodiferdb.h"
#include "fuzz/catalogue_fuzz.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content = dv::fuzz::asText(data, size);
    dv::fuzz::fuzzCatalogue<dv::itemmodiferdb>(content, {"????imod", false});

    dv::itemmodiferdb modifiers;
    if (modifiers.Load(dv::fuzz::inputFile(content)))
        FUZZ_CHECK(modifiers.Count() == std::count(content.begin(), content.end(), '\n'));
    return 0;
}
