#pragma once
// The user's documents folder, under which the game keeps "Dremvale Savegames". Read
// afresh at every call, from the first source that has it:
//   1. the folder set by setDocumentsOverride (the --documents option), as given;
//   2. the registry value "Personal" of the key
//      HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders
//      in the Wine prefix's user.reg (see paths::winePrefix): a plain or
//      expandable string taken as stored (up to its first NUL, nothing expanded, a trailing
//      "\" kept), converted to the narrow set; a Windows path that the path layer opens
//      through the prefix's drives. Any other value type throws
//      std::runtime_error("Invalid data type for 'Personal'");
//   3. without a prefix, the XDG documents folder (XDG_DOCUMENTS_DIR in
//      $XDG_CONFIG_HOME/user-dirs.dirs or ~/.config/user-dirs.dirs, $HOME expanded).
// Empty text when none has it: a prefix without user.reg, a missing key or value, a value
// of size 0. A user.reg that exists but cannot be read throws dv::FileError naming it.
#include <optional>
#include <string>

namespace dv {

void setDocumentsOverride(std::optional<std::string> folder);
std::string documentsFolder();
// Where documentsFolder() looks, in words, for a message when it finds nothing.
std::string documentsFolderSources();

}  // namespace dv
