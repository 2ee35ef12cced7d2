#pragma once
// Windows-style paths, as the editor builds them ("Modules\" + name + "\troops.txt",
// "modules/*.*", "C:\users\me\Documents\..."), mapped onto the file system in this one
// place, at open and list time. The texts themselves are never changed: they appear in
// messages as built.
//
// Mapping rules: "\" and "/" both separate; a relative path is taken from the current
// directory; each component is matched exactly, or case-insensitively when no exact match
// exists; a drive letter ("C:") maps through the Wine prefix's dosdevices/ folder (C: to
// its drive_c/ when the link is missing; a drive it lacks, or any drive without a prefix,
// to the root, as a path starting with a separator does).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dv::paths {

// The Wine prefix whose dosdevices/ maps drive letters: $WINEPREFIX, else the prefix that
// holds the current directory, else ~/.wine; empty when none exists.
std::filesystem::path winePrefix();
// Fixes the prefix (tests, or a caller that knows better); an empty path restores the search.
void setWinePrefix(const std::filesystem::path& prefix);

// Maps a Windows-style path onto the file system. Components that do not exist are kept
// as written, so the result can name a file to be created. As for the Windows file
// functions, the path ends at its first NUL.
std::filesystem::path resolve(std::string_view windowsPath);

// A path as messages and listings show it: the same text with every folder separator ("\"
// or "/") made the system's own, so a path built from pieces of both reads as one, and
// without its "." pieces ("/x/./t.sav" reads "/x/t.sav", "./t.sav" "t.sav"); ".." pieces
// stay, since a link can make them mean another folder than the one written before them.
std::string shown(std::string_view path);

// `folder`/`name`: exactly when that exists, else the first entry of `folder` (in name order)
// whose name matches without regard to case, else as written.
std::filesystem::path child(const std::filesystem::path& folder, const std::string& name);

// Windows wildcard match: "*" and "?", case-insensitive; "*.*" matches every name, with or
// without a dot.
bool wildcardMatch(std::string_view pattern, std::string_view name);

enum class EntryKind { Folders, Files };

// The names matching the last component of `mask` in the folder named by the rest of it.
// Folders are listed as "[" + name + "]", "[.]" and "[..]" first; files by bare name.
// Sorted case-insensitively. A folder that does not exist lists nothing.
std::vector<std::string> listMatches(std::string_view mask, EntryKind kind);

}  // namespace dv::paths
