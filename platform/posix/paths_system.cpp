#include "platform/paths.h"

#include "platform/ascii.h"
#include "platform/system_text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace dv::paths {
namespace {

std::optional<fs::path>& fixedPrefix()
{
    static std::optional<fs::path> prefix;
    return prefix;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool looksLikePrefix(const fs::path& dir)
{
    std::error_code ec;
    return fs::is_directory(dir / "dosdevices", ec) || (fs::is_regular_file(dir / "user.reg", ec) && fs::is_directory(dir / "drive_c", ec));
}

// Appends `component` to `base`: exactly when that exists, else the first entry (in name
// order) that matches without regard to case, else as written.
fs::path appendComponent(const fs::path& base, const std::string& component)
{
    fs::path exact = base / component;
    std::error_code ec;
    if (component == "." || component == ".." || fs::symlink_status(exact, ec).type() != fs::file_type::not_found)
        return exact;
    std::optional<std::string> best;
    fs::path dir = base.empty() ? fs::path(".") : base;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (equalIgnoringAsciiCase(name, component) && (!best || name < *best)) best = name;
    }
    return best ? base / *best : exact;
}

}  // namespace

fs::path child(const fs::path& folder, const std::string& name) { return appendComponent(folder, name); }

void setWinePrefix(const fs::path& prefix)
{
    if (prefix.empty())
        fixedPrefix().reset();
    else
        fixedPrefix() = prefix;
}

fs::path winePrefix()
{
    if (fixedPrefix()) return *fixedPrefix();
    std::error_code ec;
    if (const char* env = std::getenv("WINEPREFIX"); env && *env && fs::is_directory(env, ec)) return env;
    for (fs::path dir = fs::current_path(ec); !ec && !dir.empty(); dir = dir.parent_path()) {
        if (looksLikePrefix(dir)) return dir;
        if (dir == dir.root_path()) break;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        fs::path wine = fs::path(home) / ".wine";
        if (looksLikePrefix(wine)) return wine;
    }
    return {};
}

fs::path resolve(std::string_view windowsPath)
{
    // The file functions of Windows take C strings: a path ends at its first NUL.
    windowsPath = windowsPath.substr(0, windowsPath.find('\0'));
    std::vector<std::string> parts;
    std::string piece;
    for (char c : windowsPath) {
        if (isSeparator(c)) {
            parts.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    parts.push_back(std::move(piece));

    fs::path result;
    size_t first = 0;
    bool rooted = !windowsPath.empty() && isSeparator(windowsPath.front());
    if (parts[0].size() == 2 && parts[0][1] == ':' && isAsciiLetter(parts[0][0])) {
        // A drive letter: through the prefix's dosdevices/, or drive_c for C: when the
        // link is missing.
        fs::path prefix = winePrefix();
        std::string drive(1, asciiLower(parts[0][0]));
        drive += ':';
        std::error_code ec;
        fs::path device = prefix / "dosdevices" / drive;
        if (!prefix.empty() && fs::exists(device, ec))
            result = device;
        else if (!prefix.empty() && drive == "c:")
            result = prefix / "drive_c";
        else
            result = fs::path("/");
        first = 1;
    } else if (rooted) {
        result = fs::path("/");
        first = 1;
    }
    // A path that exists as written is what the component-by-component match below would
    // give too: one look-up instead of one per component.
    fs::path written = result;
    for (size_t i = first; i < parts.size(); ++i) {
        if (!parts[i].empty()) written /= parts[i];  // doubled separators are skipped
    }
    if (written.empty()) return ".";
    std::error_code ec;
    if (fs::symlink_status(written, ec).type() != fs::file_type::not_found) return written;

    for (size_t i = first; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        result = appendComponent(result, parts[i]);
    }
    return result;
}

}  // namespace dv::paths

namespace dv {

fs::path pathFromNarrow(std::string_view narrow) { return fs::path(std::string(narrow)); }

std::string narrowName(const fs::path& path) { return path.string(); }

}  // namespace dv
