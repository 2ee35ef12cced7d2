#pragma once
// A small game on disk for the window and command-line tests: a module with items,
// modifiers and troops of known names, and a Wine-style prefix whose registry points the
// documents folder at a folder holding the module's saves.
//
//   dv::test::GameFolder game;                 // cwd: a fresh game folder
//   dv::test::MiniGame mini(game);             // "Modules/Vale", data/, prefix with user.reg
//   mini.writeSave("sg00.sav", bytes);         // into the module's save folder
//
// Names: item i is "Item_<i>" (id "itm_<i>", item 0 "no_item"), modifier i "Mod_<i>"
// (id "imod_<i>"), troop i "Troop_<i>" (id "trp_<i>").
#include "platform/documents_folder.h"
#include "platform/paths.h"
#include "support/gui_test_support.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <string>

namespace dv::test {

class MiniGame {
public:
    static constexpr int kItems = 20;
    static constexpr int kModifiers = 301;
    static constexpr int kTroops = 20;
    static constexpr const char* kModule = "Vale";

    explicit MiniGame(const GameFolder& game) : game_(game)
    {
        std::string items = "itemsfile version 1\n" + std::to_string(kItems) + "\n";
        for (int i = 0; i < kItems; ++i)
            items += (i == 0 ? std::string("itm_0 no_item 0 0\n") : "itm_" + std::to_string(i) + " Item_" + std::to_string(i) + " 0 0\n") + "0\n";
        game.makeFile(std::string("Modules/") + kModule + "/item_kinds1.txt", items);

        std::string modifiers;
        for (int i = 0; i < kModifiers; ++i) modifiers += "imod_" + std::to_string(i) + " Mod_" + std::to_string(i) + " 1.0\n";
        game.makeFile("data/item_modifiers.txt", modifiers);

        std::string troops = "troopsfile version 2\n" + std::to_string(kTroops) + "\n";
        for (int i = 0; i < kTroops; ++i) {
            troops += "trp_" + std::to_string(i) + " Troop_" + std::to_string(i) + " Troops 0 0\n";
            for (int line = 0; line < 6; ++line) troops += "0 0 0\n";
        }
        game.makeFile(std::string("Modules/") + kModule + "/troops.txt", troops);

        game.makeFolder(std::string("Modules/") + kModule + "/languages/de");
        setPersonal("\"C:\\\\users\\\\me\\\\Documents\"");
        std::filesystem::create_directories(saveFolder());
        paths::setWinePrefix(prefix());
        setDocumentsOverride(std::nullopt);
    }
    ~MiniGame() { paths::setWinePrefix({}); }
    MiniGame(const MiniGame&) = delete;
    MiniGame& operator=(const MiniGame&) = delete;

    std::filesystem::path prefix() const { return game_.path() / "prefix"; }
    // The folder the registry names, on disk.
    std::filesystem::path documents() const { return prefix() / "drive_c/users/me/Documents"; }
    std::filesystem::path saveFolder() const { return documents() / "Dremvale Savegames" / kModule; }

    void writeSave(const std::string& name, const std::string& bytes) const { writeFile(saveFolder() / name, bytes); }

    // Rewrites user.reg with `data` as the DATA of the value "Personal" (e.g. "\"C:\\\\x\"",
    // "dword:00000001"); an empty text leaves the key out.
    void setPersonal(const std::string& data) const
    {
        std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n";
        if (!data.empty())
            reg += "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1690000000\n"
                   "#time=1d9a0b0c0d0e0f0\n\"Desktop\"=\"C:\\\\users\\\\me\\\\Desktop\"\n\"Personal\"=" + data + "\n\n";
        std::filesystem::create_directories(prefix() / "drive_c");
        writeFile(prefix() / "user.reg", reg);
    }

private:
    const GameFolder& game_;
};

}  // namespace dv::test
