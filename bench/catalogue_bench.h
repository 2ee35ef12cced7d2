#pragma once
// The catalogue figures: loading the item catalogue with every item's facts, the troop
// catalogue, and applying a language file, each against the file read and split into lines
// with std::getline, and each at kGrowth times the size against the real size.
#include "bench/figures.h"

#include <vector>

namespace dv::bench {

// The real sizes: a big module's.
struct CatalogueSizes {
    int items = 20000;
    int troops = 10000;
    int languageLines = 20000;
};

// Registers the catalogue benchmarks; the figures made of them.
std::vector<Figure> registerCatalogueBenchmarks(const CatalogueSizes& sizes = {});

}  // namespace dv::bench
