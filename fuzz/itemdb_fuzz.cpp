// The item catalogue loader (item_kinds1.txt) from arbitrary file content.
#include "catalogues/itemdb.h"
#include "fuzz/catalogue_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dv::fuzz::fuzzCatalogue<dv::itemdb>(dv::fuzz::asText(data, size), {"????item", true});
    return 0;
}
