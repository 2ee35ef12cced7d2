#include "platform/command_line.h"

#include "platform/codepage.h"
#include "platform/windows/win32.h"

#include <shellapi.h>

namespace dv {

std::vector<std::string> commandLineArguments(int, char*[])
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide) return args;
    // The narrow set the arguments are converted to; the program checks and reports the
    // name itself.
    for (int i = 1; i + 1 < count; ++i) {
        if (std::wstring_view(wide[i]) == L"--codepage") {
            if (!codepage::setNarrowCharset(win32::wideToNarrow(wide[i + 1]))) break;
        }
    }
    for (int i = 1; i < count; ++i) args.push_back(win32::wideToNarrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

}  // namespace dv
