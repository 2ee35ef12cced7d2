#pragma once
// A game on disk for the window and command-line tests.
//
//   GameFiles      the files of one module and the folder its saves live in:
//                    <game>/Modules/<module>/item_kinds1.txt, troops.txt, languages/<language>/
//                    <game>/data/item_modifiers.txt
//                    <documents>/Dremvale Savegames/<module>/
//   GameFolder     a fresh, empty folder that is the current folder while it lives (the
//                  window reads its game from the current folder)
//   MiniGame       module "Vale" of numbered entries in a GameFolder, with a registry setting
//                  that points the documents folder at the module's saves (a Wine-style
//                  prefix's user.reg on POSIX, the process's own current user on Windows)
//
//   dv::test::GameFolder game;                 // cwd: a fresh game folder
//   dv::test::MiniGame mini(game);             // "Modules/Vale", data/, prefix with user.reg
//   mini.writeSave("sg00.sav", bytes);         // into the module's save folder
//
// Catalogue files are made from (id, name) entries in the layouts the game uses; the entries
// of MiniGame are numbered: item i is "Item_<i>" (id "itm_<i>", item 0 "no_item"), modifier
// i "Mod_<i>" (id "imod_<i>"), troop i "Troop_<i>" (id "trp_<i>").
#include "platform/system_text.h"
#include "platform/wine_registry.h"
#include "support/scoped_environment.h"
#include "support/scratch_registry.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dv::test {

struct CatalogueEntry {
    std::string id;
    std::string name;
};

// item_kinds1.txt: each item with no meshes.
inline std::string itemCatalogue(const std::vector<CatalogueEntry>& items)
{
    std::string text = "itemsfile version 1\n" + std::to_string(items.size()) + "\n";
    for (const CatalogueEntry& item : items) text += item.id + " " + item.name + " 0 0\n0\n";
    return text;
}

// data/item_modifiers.txt: one modifier a line.
inline std::string modifierCatalogue(const std::vector<CatalogueEntry>& modifiers)
{
    std::string text;
    for (const CatalogueEntry& modifier : modifiers) text += modifier.id + " " + modifier.name + " 1.0\n";
    return text;
}

// troops.txt: each troop with its six further lines.
inline std::string troopCatalogue(const std::vector<CatalogueEntry>& troops)
{
    std::string text = "troopsfile version 2\n" + std::to_string(troops.size()) + "\n";
    for (const CatalogueEntry& troop : troops) {
        text += troop.id + " " + troop.name + " Troops 0 0\n";
        for (int line = 0; line < 6; ++line) text += "0 0 0\n";
    }
    return text;
}

// `count` entries "<idPrefix><i>" named "<namePrefix><i>".
inline std::vector<CatalogueEntry> numberedEntries(const std::string& idPrefix, const std::string& namePrefix, int count)
{
    std::vector<CatalogueEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({idPrefix + std::to_string(i), namePrefix + std::to_string(i)});
    return entries;
}

// A Wine prefix's user.reg whose shell folders give `personalData` as the DATA of the value
// "Personal" (e.g. "\"C:\\\\users\\\\me\\\\Documents\"", "dword:00000001"); an empty text
// leaves the key out.
inline std::string userRegistry(const std::string& personalData)
{
    std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n";
    if (!personalData.empty())
        reg += "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1690000000\n"
               "#time=1d9a0b0c0d0e0f0\n\"Desktop\"=\"C:\\\\users\\\\me\\\\Desktop\"\n\"Personal\"=" +
               personalData + "\n\n";
    return reg;
}

// The documents folder setting, the value "Personal" of the current user's shell folders, as
// the system at hand keeps it: in the user.reg of a Wine prefix that is made the program's
// prefix for the object's life (POSIX), or in a scratch HKEY_CURRENT_USER of the test process
// (Windows), where the registry reader turns the user.reg form into the type and bytes
// Windows keeps. Either way the program reads it through documentsFolder().
//
//   dv::test::DocumentsSetting setting(game.path() / "prefix");
//   setting.set("str(2):\"%USERPROFILE%\\\\Documents\"");   // the DATA of "Personal" in user.reg
class DocumentsSetting {
public:
    explicit DocumentsSetting(std::filesystem::path prefix) : prefix_(std::move(prefix)), fixedPrefix_(prefix_)
    {
        std::filesystem::create_directories(prefix_ / "drive_c");
        set("");
    }

    // `personalData` is the DATA of "Personal" as user.reg writes it (see userRegistry); an
    // empty text leaves the value out.
    void set(const std::string& personalData) const
    {
        const std::string reg = userRegistry(personalData);
        writeFile(prefix_ / "user.reg", reg);
#ifdef _WIN32
        constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        const std::optional<RegistryValue> value =
            WineRegistry::parse(reg).value(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                           u"Personal");
        if (value)
            scratch_.setValue(kShellFolders, L"Personal", value->type, value->bytes);
        else
            scratch_.removeValue(kShellFolders, L"Personal");
#endif
    }

    // The user.reg form of a string value holding `text`: quoted, "\" and '"' escaped, what is
    // not ASCII as \xHHHH UTF-16 units.
    static std::string quoted(std::u16string_view text)
    {
        std::string data = "\"";
        static constexpr char kHex[] = "0123456789abcdef";
        for (char16_t unit : text) {
            if (unit == u'\\' || unit == u'"') {
                data += '\\';
                data += static_cast<char>(unit);
            } else if (unit >= 0x20 && unit < 0x7f) {
                data += static_cast<char>(unit);
            } else {
                data += "\\x";
                for (int shift = 12; shift >= 0; shift -= 4) data += kHex[(unit >> shift) & 0xf];
            }
        }
        return data + "\"";
    }

private:
    std::filesystem::path prefix_;
    WinePrefixScope fixedPrefix_;
#ifdef _WIN32
    ScratchCurrentUser scratch_;
#endif
};

class GameFiles {
public:
    // The module the tests use by default, one of the demo game's.
    static constexpr const char* kModule = "Vale";

    GameFiles(std::filesystem::path game, std::filesystem::path documents, std::string name = kModule)
        : game_(std::move(game)), documents_(std::move(documents)), module_(std::move(name))
    {
        std::filesystem::create_directories(module());
        std::filesystem::create_directories(game_ / "data");
        std::filesystem::create_directories(saveFolder());
    }

    const std::filesystem::path& game() const { return game_; }
    const std::filesystem::path& documents() const { return documents_; }
    const std::string& moduleName() const { return module_; }
    std::filesystem::path module() const { return game_ / "Modules" / module_; }
    std::filesystem::path saveFolder() const { return documents_ / "Dremvale Savegames" / module_; }
    std::filesystem::path languageFolder(const std::string& language) const
    {
        return module() / "languages" / language;
    }

    void writeItems(const std::string& text) const { writeFile(module() / "item_kinds1.txt", text); }
    void writeModifiers(const std::string& text) const { writeFile(game_ / "data" / "item_modifiers.txt", text); }
    void writeTroops(const std::string& text) const { writeFile(module() / "troops.txt", text); }
    // languages/<language>/<name>, e.g. ("de", "troops.csv").
    void writeLanguageFile(const std::string& language, const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(languageFolder(language));
        writeFile(languageFolder(language) / name, text);
    }
    std::filesystem::path writeSave(const std::string& name, const std::string& bytes) const
    {
        writeFile(saveFolder() / name, bytes);
        return saveFolder() / name;
    }

    // The names in the save folder other than `name` (backups, leftovers), sorted.
    std::vector<std::string> othersInSaveFolder(const std::string& name) const
    {
        std::vector<std::string> names;
        for (const std::string& entry : TempFolder::namesIn(saveFolder()))
            if (entry != name) names.push_back(entry);
        return names;
    }

private:
    std::filesystem::path game_;
    std::filesystem::path documents_;
    std::string module_;
};

// A fresh folder that is the current folder for the object's life; the folder before is
// restored afterwards.
class GameFolder {
public:
    GameFolder() : current_(folder_.path()) {}

    const std::filesystem::path& path() const { return folder_.path(); }
    // The folder as the window reads the current folder: a narrow text.
    std::string narrowPath() const { return folder_.path().string(); }

    void makeFolder(const std::string& relative) const { (void)folder_.folder(relative); }
    void makeFile(const std::string& relative, const std::string& bytes = {}) const { (void)folder_.file(relative, bytes); }

private:
    TempFolder folder_;
    CurrentFolderScope current_;
};

class MiniGame : public GameFiles {
public:
    static constexpr int kItems = 20;
    static constexpr int kModifiers = 301;  // more than a byte holds
    static constexpr int kTroops = 20;

    explicit MiniGame(const GameFolder& game)
        : GameFiles(game.path(), game.path() / "prefix/drive_c/users/me/Documents"), prefix_(game.path() / "prefix"),
          setting_(prefix_)
    {
        std::vector<CatalogueEntry> items = numberedEntries("itm_", "Item_", kItems);
        items[0].name = "no_item";
        writeItems(itemCatalogue(items));
        writeModifiers(modifierCatalogue(numberedEntries("imod_", "Mod_", kModifiers)));
        writeTroops(troopCatalogue(numberedEntries("trp_", "Troop_", kTroops)));
        std::filesystem::create_directories(languageFolder("de"));
#ifdef _WIN32
        setPersonal(DocumentsSetting::quoted(documents().u16string()));
#else
        setPersonal(DocumentsSetting::quoted(u"C:\\users\\me\\Documents"));
#endif
    }

    const std::filesystem::path& prefix() const { return prefix_; }

    // The documents folder as "Personal" names it: through the prefix's drive C: on POSIX,
    // the folder itself on Windows.
    std::string personal() const
    {
#ifdef _WIN32
        return narrowName(documents());
#else
        return "C:\\users\\me\\Documents";
#endif
    }

    // Sets "Personal"; see DocumentsSetting::set.
    void setPersonal(const std::string& data) const { setting_.set(data); }

private:
    std::filesystem::path prefix_;
    DocumentsSetting setting_;
    DocumentsScope noOverride_{std::nullopt};
};

}  // namespace dv::test
