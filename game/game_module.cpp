/*
 * Builds the paths of one module's files and saves, loads its catalogues and puts a language's
 * names on them. Paths are kept as text with backslashes, and paths::resolve maps them where this
 * code asks the file system itself. loadCatalogues comes before applyLanguage, which takes skill
 * names only when skills have been read. The save functions build on one another, from saveFolder
 * to savesMask to saves, and their forms without a documents argument read the documents folder
 * afresh on each call that needs it.
 */
#include "game/game_module.h"

#include "platform/documents_folder.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace dv {
namespace {

const std::string kModules = "Modules\\";
// Carries the separators on both sides, since saveFolder adds none: "C:\Docs" and module "A" give
// "C:\Docs\Dremvale Savegames\A".
const std::string kSaveFolder = "\\Dremvale Savegames\\";

}  // namespace

std::vector<std::string> moduleNames()
{
    std::vector<std::string> names;
    for (const std::string& listed : paths::listMatches(GameModule::kModulesMask, paths::EntryKind::Folders)) {
        // The listing gives folders in brackets, "[A]", so the name is unwrapped before "." and
        // ".." can be recognized.
        std::string name = listedFolderName(listed);
        if (!name.empty() && name != "." && name != "..") names.push_back(std::move(name));
    }
    return names;
}

std::string missingModule(const std::string& name)
{
    std::error_code error;
    // A name that steps out of Modules ("", ".", "..", "a/b") names no module folder of it.
    const bool plain = !name.empty() && name != "." && name != ".." && isBareFileName(name);
    // An empty result means the module is there. A failed query counts as missing and goes on to
    // the message, and only then are the modules listed.
    if (plain && std::filesystem::is_directory(paths::resolve(kModules + name), error)) return {};
    const std::vector<std::string> names = moduleNames();
    std::string have;
    for (const std::string& module : names) have += (have.empty() ? "" : ", ") + module;
    // If the current directory cannot be read, game is empty and the message names just "Modules".
    const std::filesystem::path game = std::filesystem::current_path(error);
    return "no module " + name + " in " + paths::shown((game / "Modules").string()) + " (" +
           (names.empty() ? std::string("it has none") : "it has " + have) + ")";
}

bool isBareFileName(const std::string& save) { return save.find_first_of("\\/") == std::string::npos; }

std::string listedFolderName(std::string_view listed)
{
    // Sizes are unsigned, so for fewer than two characters size() - 2 would wrap round to a huge
    // count.
    if (listed.size() <= 2) return {};
    return std::string(listed.substr(1, listed.size() - 2));
}

// The other paths are built from name_, as the parameter has been moved from by then. Members are
// initialized in the order the class declares them, so name_ must stay declared ahead of the file
// paths.
GameModule::GameModule(std::string name)
    : name_(std::move(name)),
      itemFile_(kModules + name_ + "\\item_kinds1.txt"),
      modifierFile_("data\\item_modifiers.txt"),
      troopFile_(kModules + name_ + "\\troops.txt")
{
}

Status GameModule::loadCatalogues()
{
    // Cleared first, so that a reload that fails does not leave the flag set from an earlier
    // success. After a failure the later catalogues are not touched by this call.
    cataloguesLoaded_ = false;
    Status status = items.Load(itemFile_);
    if (status) status = modifiers.Load(modifierFile_);
    if (status) status = troops.Load(troopFile_);
    // skills.txt is read when the module has one; one that is there but cannot be read fails
    // the module like the other catalogues, rather than leaving the skills unnamed unsaid.
    if (status) {
        // Without the file, skills is replaced by an empty catalogue, so a reload does not keep
        // skills read earlier.
        const std::string skillFile = kModules + name_ + "\\skills.txt";
        std::error_code missing;
        if (std::filesystem::exists(paths::resolve(skillFile), missing))
            status = skills.Load(skillFile);
        else
            skills = skilldb();
    }
    cataloguesLoaded_ = status.ok();
    return status;
}

std::string GameModule::characterStatName(CharacterStat stat) const
{
    return stat.field == CharacterStat::Field::Skill ? skills.shownName(stat.index) : SaveDocument::statName(stat);
}

std::string GameModule::characterEditDoubt(CharacterStat stat, double value) const
{
    // The index is tested before the level because maxLevel is 0 outside the catalogue, and any
    // positive value would then seem too high. The highest level itself raises no doubt: with 10
    // as the highest, 10 gives an empty text and 12 the message.
    if (stat.field != CharacterStat::Field::Skill || stat.index >= skills.Count() || value <= skills.maxLevel(stat.index))
        return {};
    // A stream writes the double 12 as "12", where std::to_string would give "12.000000".
    std::ostringstream text;
    text << skills.shownName(stat.index) << ' ' << value << " is above the skill's highest level, "
         << skills.maxLevel(stat.index);
    return text.str();
}

std::string GameModule::languagesMask() const { return kModules + name_ + "\\languages\\*.*"; }

std::vector<std::string> GameModule::languages() const
{
    std::vector<std::string> names;
    for (const std::string& listed : paths::listMatches(languagesMask(), paths::EntryKind::Folders)) {
        std::string name = listedFolderName(listed);
        if (!name.empty() && name != "." && name != "..") names.push_back(std::move(name));
    }
    return names;
}

GameModule::LanguageApplied GameModule::applyLanguage(const std::string& language)
{
    const std::string folder = kModules + name_ + "\\languages\\" + language;
    LanguageApplied applied;
    (void)items.ApplyLanguage(folder + "\\item_kinds.csv", &applied.items);
    (void)modifiers.ApplyLanguage(folder + "\\item_modifiers.csv", &applied.modifiers);
    (void)troops.ApplyLanguage(folder + "\\troops.csv", &applied.troops);
    // Skills are an addition of their own: a language folder without skills.csv is no fault.
    const std::string skillNames = folder + "\\skills.csv";
    std::error_code missing;
    // With no skills loaded the file is not even looked for, and applied.skills stays 0.
    if (skills.Count() > 0 && std::filesystem::is_regular_file(paths::resolve(skillNames), missing))
        (void)skills.ApplyLanguage(skillNames, &applied.skills);
    return applied;
}

std::string GameModule::saveFolder(std::string_view documents) const
{
    return std::string(documents) + kSaveFolder + name_;
}

std::string GameModule::saveFolder() const { return saveFolder(documentsFolder()); }

std::string GameModule::savesMask(std::string_view documents) const { return saveFolder(documents) + "\\sg*.sav"; }

std::string GameModule::savesMask() const { return savesMask(documentsFolder()); }

std::vector<std::string> GameModule::saves() const { return paths::listMatches(savesMask(), paths::EntryKind::Files); }

std::string GameModule::savePath(const std::string& save, std::string_view documents) const
{
    // "sg01.sav" is put into the save folder, while "old\sg01.sav" and "/x/sg01.sav" come back
    // unchanged.
    return isBareFileName(save) ? saveFolder(documents) + "\\" + save : save;
}

// The documents folder is read only for a bare file name: a path names its save itself.
std::string GameModule::savePath(const std::string& save) const
{
    // The test is repeated here because the argument documentsFolder() would be evaluated before
    // the other overload could make it.
    return isBareFileName(save) ? savePath(save, documentsFolder()) : save;
}

}  // namespace dv
