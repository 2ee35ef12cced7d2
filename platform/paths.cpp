#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace dv::paths {
namespace {

// The folder separator of this system, used where a path is shown.
constexpr char kSeparator = '/';

std::optional<fs::path>& fixedPrefix()
{
    static std::optional<fs::path> prefix;
    return prefix;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(lower(a[i]));
        auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool looksLikePrefix(const fs::path& dir)
{
    std::error_code ec;
    return fs::is_directory(dir / "dosdevices", ec) || (fs::is_regular_file(dir / "user.reg", ec) && fs::is_directory(dir / "drive_c", ec));
}

}  // namespace

fs::path child(const fs::path& base, const std::string& component)
{
    fs::path exact = base / component;
    std::error_code ec;
    if (component == "." || component == ".." || fs::symlink_status(exact, ec).type() != fs::file_type::not_found)
        return exact;
    std::optional<std::string> best;
    fs::path dir = base.empty() ? fs::path(".") : base;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (equalNoCase(name, component) && (!best || name < *best)) best = name;
    }
    return best ? base / *best : exact;
}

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
        std::string drive(1, lower(parts[0][0]));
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
    for (size_t i = first; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;  // doubled separators
        result = child(result, parts[i]);
    }
    if (result.empty()) result = ".";
    return result;
}

std::string shown(std::string_view path)
{
    std::string text(path);
    for (char& ch : text)
        if (ch == '\\' || ch == '/') ch = kSeparator;
    return text;
}

bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative match with backtracking on the last "*".
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // "*" is tried first: a name may hold a literal "*" on this file system.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "name.*" also matches "name" without a dot, as Windows does.
    if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
    return p == pattern.size();
}

std::vector<std::string> listMatches(std::string_view mask, EntryKind kind)
{
    size_t cut = mask.find_last_of("\\/");
    std::string_view folderPart = cut == std::string_view::npos ? std::string_view() : mask.substr(0, cut + 1);
    std::string_view pattern = cut == std::string_view::npos ? mask : mask.substr(cut + 1);
    fs::path folder = folderPart.empty() ? fs::path(".") : resolve(folderPart);

    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        bool isFolder = it->is_directory(typeError);
        bool isFile = !isFolder && it->is_regular_file(typeError);
        if ((kind == EntryKind::Folders && !isFolder) || (kind == EntryKind::Files && !isFile)) continue;
        std::string name = it->path().filename().string();
        if (wildcardMatch(pattern, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    if (kind == EntryKind::Folders) {
        // "." and ".." lead the list, as the file list box shows them, whatever sorts first.
        std::vector<std::string> dots;
        for (const char* name : {".", ".."})
            if (wildcardMatch(pattern, name)) dots.emplace_back(name);
        names.insert(names.begin(), dots.begin(), dots.end());
        for (std::string& name : names) name = "[" + name + "]";
    }
    return names;
}

}  // namespace dv::paths
