#pragma once
// Starting a program and waiting for it, for the figures of whole processes.
#include <string>
#include <vector>

namespace dv::bench {

struct ChildRun {
    bool succeeded = false;  // started and exited with 0
    double cpuSeconds = 0;   // user and system time, from its exec to its exit
    std::string report;      // what it wrote to its report descriptor, if it was given one
};

// Runs `argv` (the program found through PATH), its output thrown away, and waits for it.
// With `withReport`, the number of a descriptor it may write to is added as its last
// argument, and what it writes there is kept.
ChildRun runChild(std::vector<std::string> argv, bool withReport = false);

}  // namespace dv::bench
