#pragma once
// Which bytes two images of a file differ in, for tests that an edit touched only its field.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace dv::test {

// The offsets at which `before` and `after` differ, over their common length.
inline std::vector<size_t> differingBytes(std::string_view before, std::string_view after)
{
    std::vector<size_t> differ;
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) differ.push_back(i);
    return differ;
}

}  // namespace dv::test
