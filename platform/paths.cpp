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

bool lessNoCase(const std::string& a, const std::string& b)
{
    if (lessIgnoringAsciiCase(a, b)) return true;
    if (lessIgnoringAsciiCase(b, a)) return false;
    return a < b;
}

}  // namespace

std::string shown(std::string_view path)
{
    std::string text;
    text.reserve(path.size());
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        const bool last = end == path.size();
        start = end + 1;
        // A "." piece names the folder it stands in: left out with its separator, unless
        // it is the whole path.
        if (piece == "." && !(text.empty() && last)) continue;
        text += piece;
        if (!last) text += kFolderSeparator;
    }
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
        } else if (p < pattern.size() && (pattern[p] == '?' || sameIgnoringAsciiCase(pattern[p], name[n]))) {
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
        std::string name = narrowName(it->path().filename());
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
