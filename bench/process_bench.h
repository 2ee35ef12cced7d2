#pragma once
// The figures of whole processes: `dvsav show` against `cat` of the files it reads, and the
// editor window from its start to its first paint against a bare Qt window started the same
// way; both in CPU time of the process (on a machine shared with other work, the wall time of
// a process this short is mostly the scheduler's).
#include "bench/figures.h"

#include <string>
#include <vector>

namespace dv::bench {

// The programs these figures start; a figure whose program is not given is left out.
struct Programs {
    std::string dvsav;
    std::string window;      // dvbench_window: the editor window, reporting its first paint
    std::string bareWindow;  // dvbench_bare_window: a bare QWidget, reporting the same
};

// Registers the process benchmarks; the figures made of them.
std::vector<Figure> registerProcessBenchmarks(const Programs& programs);

}  // namespace dv::bench
