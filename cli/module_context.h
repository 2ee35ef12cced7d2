#pragma once
// One module of the game as the editor sees it once the module is chosen: its three
// catalogues, read from the same files in the same order as the window reads them, an
// optional catalogue language, and the save folder under the documents folder.
// All paths are Windows-style texts built by concatenation and relative to the game folder
// (the current directory); the path layer maps them when a file is opened.
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"
#include "catalogues/trpdb.h"
#include "platform/status.h"

#include <string>

namespace dv::cli {

class ModuleContext {
public:
    explicit ModuleContext(std::string module) : module_(std::move(module)) {}

    const std::string& module() const { return module_; }

    std::string itemFile() const;
    std::string modifierFile() const;
    std::string troopFile() const;

    // Reads items, modifiers and troops in that order, each only when the one before loaded.
    // The first failure, naming its file, or success.
    [[nodiscard]] Status loadCatalogues();
    // Gives the three catalogues the names in the module's language folder `language`. A
    // missing file is reported through the error box and the others still apply; a file that
    // exists but cannot be read throws FileError.
    void applyLanguage(const std::string& language);

    // documents + "\Dremvale Savegames\" + module; reads the documents folder afresh, which
    // may throw (a registry value of the wrong type).
    std::string saveFolder() const;
    // The save list's mask: saveFolder() + "\sg*.sav".
    std::string saveMask() const;
    // A SAVE argument as a path: a bare file name names a file in saveFolder(); anything
    // holding a separator is a path and is taken as given.
    std::string savePath(const std::string& save) const;

    itemdb items;
    itemmodiferdb modifiers;
    trpdb troops;

private:
    std::string module_;
};

// True when `save` holds no "\" or "/" and so is a file name in the save folder.
bool isBareFileName(const std::string& save);

}  // namespace dv::cli
