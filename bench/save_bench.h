#pragma once
// The save figures: the round trip the editor makes (load, one edit, the save written back
// with its backup) against a durable copy of the same file, and at kGrowth times the size
// against the real size.
#include "bench/figures.h"

#include <cstddef>
#include <vector>

namespace dv::bench {

// Registers the save benchmarks on a save of `mebibytes` MiB; the figures made of them.
std::vector<Figure> registerSaveBenchmarks(size_t mebibytes = 64);

}  // namespace dv::bench
