#pragma once
// One module of a game folder: the paths of its files, built once from the game's literal
// pieces ("Modules\" + name + "\troops.txt") and kept as built, since they appear in
// messages; its three catalogues, read in their order; its language folders; and its save
// folder under the documents folder. The window's handlers and every dvsav command use it,
// so both read the same files the same way. Paths are relative to the game folder (the
// current directory); the path layer maps them when a file is opened or a folder listed.
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"
#include "catalogues/skilldb.h"
#include "catalogues/trpdb.h"
#include "platform/status.h"
#include "save/save_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class GameModule {
public:
    // The mask that lists the module folders of the game folder.
    static constexpr const char* kModulesMask = "modules/*.*";

    explicit GameModule(std::string name);

    const std::string& name() const { return name_; }

    const std::string& itemFile() const { return itemFile_; }
    const std::string& modifierFile() const { return modifierFile_; }
    const std::string& troopFile() const { return troopFile_; }

    // Reads items, modifiers and troops in that order, each only when the one before loaded,
    // then skills.txt when the module has one.
    // The first failure, naming its file and the reason, or success.
    [[nodiscard]] Status loadCatalogues();
    bool cataloguesLoaded() const { return cataloguesLoaded_; }
    // The catalogues' sizes, and the first troop's (the player's) flags the character is checked against.
    CatalogueCounts counts() const
    {
        return {items.Count(), modifiers.Count(), troops.Count(),
                troops.Count() > 0 ? std::optional<uint32_t>(troops.flags(0)) : std::nullopt};
    }

    // The mask of the module's language folders, and their names ("." and ".." left out).
    std::string languagesMask() const;
    std::vector<std::string> languages() const;

    // How many display names a language changed in each catalogue.
    struct LanguageApplied {
        int items = 0;
        int modifiers = 0;
        int troops = 0;
        int skills = 0;
    };
    // Gives the three catalogues the names of the language folder `language`. Each file is
    // applied whether or not the ones before it were found (a missing one is reported
    // through the error box); a file that exists but cannot be read throws FileError. The
    // skills take skills.csv when the module has skills and the folder that file.
    LanguageApplied applyLanguage(const std::string& language);

    // documents + "\Dremvale Savegames\" + module. Without `documents` the documents folder
    // is read afresh, which may throw (a registry value of the wrong type).
    std::string saveFolder(std::string_view documents) const;
    std::string saveFolder() const;
    // The save list's mask: saveFolder() + "\sg*.sav".
    std::string savesMask(std::string_view documents) const;
    std::string savesMask() const;
    // The module's save file names, sorted as the save list shows them.
    std::vector<std::string> saves() const;
    // A save named by the user as a path: a bare file name is a file in saveFolder();
    // anything holding a separator is a path and is taken as given.
    std::string savePath(const std::string& save, std::string_view documents) const;
    std::string savePath(const std::string& save) const;

    // A value of the character as the editor names it: "gold", "strength", a skill's name.
    std::string characterStatName(CharacterStat stat) const;
    // Why setting `stat` to `value` is doubtful though allowed: a skill above the highest
    // level skills.txt gives it ("Trade 12 is above the skill's highest level, 10"); empty
    // when it is not.
    std::string characterEditDoubt(CharacterStat stat, double value) const;

    itemdb items;
    itemmodiferdb modifiers;
    trpdb troops;
    // The module's skills.txt, read with the catalogues when it is there; without it the
    // character's skills are shown by number.
    skilldb skills;

private:
    std::string name_;
    std::string itemFile_;
    std::string modifierFile_;
    std::string troopFile_;
    bool cataloguesLoaded_ = false;
};

// The module folders of the game folder (the current directory), by name, sorted as the
// module list shows them ("." and ".." left out).
std::vector<std::string> moduleNames();
// When the game folder has no module folder `name` (its name matched as the path layer
// matches names): "no module NAME in GAME/Modules (it has A, B)", GAME the game folder;
// empty when it has one.
std::string missingModule(const std::string& name);

// True when `save` holds no "\" or "/" and so is a file name in a save folder.
bool isBareFileName(const std::string& save);

// A folder as a folder list shows it, "[name]", to its name: the first and the last
// character removed; empty when the text has two characters or fewer. "[.]" and "[..]"
// give "." and "..".
std::string listedFolderName(std::string_view listed);

}  // namespace dv
