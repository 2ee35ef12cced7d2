#include "platform/program_data.h"

#include <system_error>

namespace dv {

std::filesystem::path executablePath()
{
    // Linux names the running program's file here, with links already followed.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace dv
