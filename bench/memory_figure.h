#pragma once
// The peak memory of the first save of a run: `dvsav set-slot` on a save with no backup
// beside it, so it reads the save, backs it up and replaces it. Its figure is the peak above
// start-up (the peak of `dvsav --help`) as a ratio to the save's size; a plain save holds
// the file once.
#include "bench/figures.h"

#include <cstddef>
#include <optional>
#include <string>

namespace dv::bench {

constexpr double kFirstSaveMemoryTarget = 1.2;

// Measures with GNU time (its `-f %M`: a process forked from a small one, so the peak is
// the program's own); the median of a few runs. None, with the reason in `error`, when a
// run failed.
std::optional<Result> measureFirstSaveMemory(const std::string& dvsav, size_t mebibytes, std::string& error);

}  // namespace dv::bench
