#include "platform/program_data.h"
#include "platform/windows/win32.h"

#include <string>

namespace dv {

std::filesystem::path executablePath()
{
    // The module file name is cut short, without an error, when the buffer is too small:
    // grow it until the whole name fits (long paths reach 32,767 characters).
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        if (name.size() >= 32768) return {};
        name.resize(name.size() * 2);
    }
}

}  // namespace dv
