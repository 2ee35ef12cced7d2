// The parts of FileBytes that are the same on every system; how its buffer is allocated and
// released (allocateBytes, FreeBytes) is the system's.
#include "platform/file_io.h"

#include <cstring>

namespace dv {

FileBytes::FileBytes(std::string_view bytes)
    : data_(allocateBytes(bytes.size())), size_(bytes.size())
{
    if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
}

}  // namespace dv
