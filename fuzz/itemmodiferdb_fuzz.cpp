// The item modifier catalogue loader (item_modifiers.txt) from arbitrary file content: one
// entry per LF byte, whatever the lines hold; the modifier facts of a line against their
// rules written out plainly.
#include "catalogues/itemmodiferdb.h"
#include "fuzz/catalogue_fuzz.h"
#include "fuzz/facts_reference.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content = dv::fuzz::asText(data, size);
    dv::fuzz::fuzzCatalogue<dv::itemmodiferdb>(content, {"????imod", false});

    FUZZ_CHECK(dv::fuzz::sameFacts(dv::parseModifierFacts(content), dv::fuzz::referenceModifierFacts(content)));

    dv::itemmodiferdb modifiers;
    if (modifiers.Load(dv::fuzz::inputFile(content))) {
        FUZZ_CHECK(modifiers.Count() == std::count(content.begin(), content.end(), '\n'));
        // When the first line holds an id and a name, its facts are what follows them.
        const std::string_view first = content.substr(0, content.find('\n'));
        if (modifiers.Count() > 0 && dv::fuzz::referenceTokens(first).size() >= 2) {
            auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
            size_t at = 0;
            for (int token = 0; token < 2; ++token) {
                while (isSpace(first[at])) ++at;
                while (at < first.size() && !isSpace(first[at])) ++at;
            }
            FUZZ_CHECK(dv::fuzz::sameFacts(modifiers.facts(0), dv::fuzz::referenceModifierFacts(first.substr(at))));
        }
        FUZZ_CHECK(!modifiers.facts(-1) && !modifiers.facts(modifiers.Count()));
    }
    return 0;
}
