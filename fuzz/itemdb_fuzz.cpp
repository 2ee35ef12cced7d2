// The item catalogue loader (item_kinds1.txt) from arbitrary file content, and the item
// facts read from its first line, against their rules written out plainly.
#include "catalogues/itemdb.h"
#include "fuzz/catalogue_fuzz.h"
#include "fuzz/facts_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content = dv::fuzz::asText(data, size);
    dv::fuzz::fuzzCatalogue<dv::itemdb>(content, {"????item", true});

    FUZZ_CHECK(dv::fuzz::sameFacts(dv::parseItemFacts(content), dv::fuzz::referenceItemFacts(content)));

    dv::itemdb items;
    if (items.Load(dv::fuzz::inputFile(content))) {
        for (int32_t i = 0; i < items.Count() && i < 256; ++i) {
            if (const std::optional<dv::ItemFacts> facts = items.facts(i))
                FUZZ_CHECK(facts->kind == dv::itemKindOf(facts->flags));
        }
        FUZZ_CHECK(!items.facts(-1) && !items.facts(items.Count()));
    }
    return 0;
}
