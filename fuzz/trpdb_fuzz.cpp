// The troop catalogue loader (troops.txt) from arbitrary file content.
#include "catalogues/trpdb.h"
#include "fuzz/catalogue_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dv::fuzz::fuzzCatalogue<dv::trpdb>(dv::fuzz::asText(data, size), {"????item", true});
    return 0;
}
