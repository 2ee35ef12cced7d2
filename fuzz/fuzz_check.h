#pragma once
// What every fuzz target shares: a check that stops the run with a report when a property
// does not hold (so libFuzzer keeps the input), and the input written to a file of its own
// for the loaders that read files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);      \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)

namespace dv::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Writes `bytes` as the whole content of a file kept for this process (removed at exit)
// and returns its path.
const std::string& inputFile(std::string_view bytes);

}  // namespace dv::fuzz
