#include "game/game_module.h"

#include "platform/documents_folder.h"
#include "platform/paths.h"

#include <algorithm>

namespace dv {
namespace {

const std::string kModules = "Modules\\";
const std::string kSaveFolder = "\\Dremvale Savegames\\";

// "[name]" as a folder list shows it, to "name"; "." and ".." to nothing.
std::string folderName(const std::string& listed)
{
    if (listed.size() <= 2) return {};
    std::string name = listed.substr(1, listed.size() - 2);
    return (name == "." || name == "..") ? std::string() : name;
}

}  // namespace

bool isBareFileName(const std::string& save) { return save.find_first_of("\\/") == std::string::npos; }

GameModule::GameModule(std::string name)
    : name_(std::move(name)),
      itemFile_(kModules + name_ + "\\item_kinds1.txt"),
      modifierFile_("data\\item_modifiers.txt"),
      troopFile_(kModules + name_ + "\\troops.txt")
{
}

Status GameModule::loadCatalogues()
{
    cataloguesLoaded_ = false;
    Status status = items.Load(itemFile_);
    if (status) status = modifiers.Load(modifierFile_);
    if (status) status = troops.Load(troopFile_);
    cataloguesLoaded_ = status.ok();
    return status;
}

std::string GameModule::languagesMask() const { return kModules + name_ + "\\languages\\*.*"; }

std::vector<std::string> GameModule::languages() const
{
    std::vector<std::string> names;
    for (const std::string& listed : paths::listMatches(languagesMask(), paths::EntryKind::Folders)) {
        std::string name = folderName(listed);
        if (!name.empty()) names.push_back(std::move(name));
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
    return applied;
}

std::string GameModule::saveFolder() const { return documentsFolder() + kSaveFolder + name_; }

std::string GameModule::savesMask() const { return saveFolder() + "\\sg*.sav"; }

std::vector<std::string> GameModule::saves() const { return paths::listMatches(savesMask(), paths::EntryKind::Files); }

std::string GameModule::savePath(const std::string& save) const
{
    return isBareFileName(save) ? saveFolder() + "\\" + save : save;
}

}  // namespace dv
