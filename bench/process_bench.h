#pragma once
#include <string>

namespace dv::bench {

// Registers the figures that start whole processes, running the dvsav at `dvsav`.
void registerProcessBenchmarks(const std::string& dvsav);

}  // namespace dv::bench
