#include "platform/paths.h"

#include "platform/system_text.h"
#include "platform/windows/win32.h"

#include <optional>

namespace fs = std::filesystem;

namespace dv::paths {
namespace {

std::optional<fs::path>& fixedPrefix()
{
    static std::optional<fs::path> prefix;
    return prefix;
}

}  // namespace

// Names on Windows match without regard to case by themselves.
fs::path child(const fs::path& folder, const std::string& name) { return folder / pathFromNarrow(name); }

void setWinePrefix(const fs::path& prefix)
{
    if (prefix.empty())
        fixedPrefix().reset();
    else
        fixedPrefix() = prefix;
}

// On Windows drive letters are the system's own: no prefix maps them.
fs::path winePrefix() { return fixedPrefix() ? *fixedPrefix() : fs::path(); }

fs::path resolve(std::string_view windowsPath)
{
    // The file functions of Windows take C strings: a path ends at its first NUL. Windows
    // itself takes both separators and matches names without regard to case.
    windowsPath = windowsPath.substr(0, windowsPath.find('\0'));
    if (windowsPath.empty()) return ".";
    return pathFromNarrow(windowsPath);
}

}  // namespace dv::paths

namespace dv {

fs::path pathFromNarrow(std::string_view narrow) { return fs::path(win32::narrowToWide(narrow)); }

std::string narrowName(const fs::path& path) { return win32::wideToNarrow(path.native()); }

}  // namespace dv
