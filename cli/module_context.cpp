/*
 * Derives the module's file paths from its name and loads the catalogues through them. The save
 * paths all rest on saveFolder, so they follow the documents folder as it is at the time of each
 * call.
 */
#include "cli/module_context.h"

#include "platform/documents_folder.h"

namespace dv::cli {
namespace {

const std::string kModules = "Modules\\";
const std::string kSaveFolder = "\\Dremvale Savegames\\";

}  // namespace

bool isBareFileName(const std::string& save) { return save.find_first_of("\\/") == std::string::npos; }

std::string ModuleContext::itemFile() const { return kModules + module_ + "\\item_kinds1.txt"; }
std::string ModuleContext::modifierFile() const { return "data\\item_modifiers.txt"; }
std::string ModuleContext::troopFile() const { return kModules + module_ + "\\troops.txt"; }

Status ModuleContext::loadCatalogues()
{
    Status status = items.Load(itemFile());
    // A Status tests true on success, so the first failure skips the later loads and is what gets
    // returned.
    if (status) status = modifiers.Load(modifierFile());
    if (status) status = troops.Load(troopFile());
    return status;
}

void ModuleContext::applyLanguage(const std::string& language)
{
    const std::string folder = kModules + module_ + "\\languages\\" + language;
    (void)items.ApplyLanguage(folder + "\\item_kinds.csv");
    (void)modifiers.ApplyLanguage(folder + "\\item_modifiers.csv");
    (void)troops.ApplyLanguage(folder + "\\troops.csv");
}

std::string ModuleContext::saveFolder() const { return documentsFolder() + kSaveFolder + module_; }

std::string ModuleContext::saveMask() const { return saveFolder() + "\\sg*.sav"; }

std::string ModuleContext::savePath(const std::string& save) const
{
    // "sg01.sav" lands in the save folder, while "./sg01.sav" holds a separator and stays as it
    // is.
    return isBareFileName(save) ? saveFolder() + "\\" + save : save;
}

}  // namespace dv::cli
