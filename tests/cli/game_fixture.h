#pragma once
// A small generated game in a temporary folder: module "Vale" with five items, four troops,
// a game-wide modifier list, a language folder "xx" with UTF-8 names (non-ASCII, quotes, a
// backslash, a tab), and one save in a documents folder of its own:
//
//   <root>/game/Modules/Vale/item_kinds1.txt, troops.txt, languages/xx/*.csv
//   <root>/game/data/item_modifiers.txt
//   <root>/docs/Dremvale Savegames/Vale/sg00.sav
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dv::test {

class GameFixture {
public:
    static constexpr int kTroopCount = 4;
    // Translated names, as UTF-8.
    static constexpr const char* kSwordXx = "\xC3\x89p\xC3\xA9" "e \"longue\" \\ 2";  // Épée "longue" \ 2
    static constexpr const char* kHelmXx = "Casque\t\xC3\xA0 plume";                  // Casque<TAB>à plume
    static constexpr const char* kRustyXx = "Rouill\xC3\xA9";                         // Rouillé
    static constexpr const char* kArcherXx = "Arch\xC3\xA8re \xC2\xAB" "elfe\xC2\xBB"; // Archère «elfe»

    GameFixture()
    {
        namespace fs = std::filesystem;
        fs::create_directories(module() / "languages" / "xx");
        fs::create_directories(game() / "data");
        fs::create_directories(saveFolder());

        writeFile(module() / "item_kinds1.txt",
                  "items of the test module\n"
                  "5\n"
                  "itm_none no_item 0 0\n0\n"
                  "itm_sword Sword 1 2\n2\nline one\nline two\n"
                  "itm_helm Helmet 4\n0\n"
                  "itm_horse Courser 8\n1\nsaddle\n"
                  "itm_bow Bow 2\n0\n");
        writeFile(game() / "data" / "item_modifiers.txt",
                  "imod_plain Plain 1.0\nimod_rusty Rusty 0.5\nimod_fine Fine 1.2\nimod_heavy Heavy 1.1\n");
        std::string troops = "troopsfile version 2\n4\n";
        for (const char* entry : {"trp_player Player", "trp_farmer Farmer", "trp_archer Archer", "trp_knight Knight"})
            troops += std::string(entry) + " 0 0\n1\n2\n3\n4\n5\n6\n";
        writeFile(module() / "troops.txt", troops);

        const fs::path xx = module() / "languages" / "xx";
        writeFile(xx / "item_kinds.csv", std::string("itm_sword|") + kSwordXx + "\nitm_helm|" + kHelmXx + "\n");
        writeFile(xx / "item_modifiers.csv", std::string("imod_rusty|") + kRustyXx + "\n");
        writeFile(xx / "troops.csv", std::string("trp_archer|") + kArcherXx + "\n");

        builder_.slot(0, {.item = 1, .aux = 0x1234, .byte6 = 0x66, .modifier = 1})
            .slot(4, {.item = 2, .aux = 7, .byte6 = 0x44, .modifier = 200})
            .slot(8, {.item = -1, .aux = 0, .byte6 = 0, .modifier = 0})
            .stacks({{1, 10}, {2, 20}, {3, 5}})
            .terminator(kTroopCount)
            .padding(std::string(2048, 'p'));
        saveBytes_ = builder_.build();
        writeFile(savePath(), saveBytes_);
    }

    std::filesystem::path root() const { return root_.path(); }
    std::filesystem::path game() const { return root_.path() / "game"; }
    std::filesystem::path module() const { return game() / "Modules" / "Vale"; }
    std::filesystem::path documents() const { return root_.path() / "docs"; }
    std::filesystem::path saveFolder() const { return documents() / "Dremvale Savegames" / "Vale"; }
    std::filesystem::path savePath() const { return saveFolder() / "sg00.sav"; }

    const std::string& saveBytes() const { return saveBytes_; }
    const SaveLayout& layout() const { return builder_.layout(); }

    // The options every run starts with.
    std::vector<std::string> base() const
    {
        return {"--game", game().string(), "--module", "Vale", "--documents", documents().string()};
    }
    std::vector<std::string> with(std::vector<std::string> rest) const
    {
        std::vector<std::string> args = base();
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }

    // The save's bytes with slot k patched as the window's slot edit writes it.
    std::string withSlot(int k, int32_t item, uint8_t modifier) const
    {
        std::string bytes = saveBytes_;
        size_t at = *layout().equipStart + static_cast<size_t>(k) * 8;
        putLe32(bytes, at, item);
        bytes[at + 4] = 0;
        bytes[at + 5] = 0;
        bytes[at + 7] = static_cast<char>(modifier);
        return bytes;
    }
    // The save's bytes with stack i's troop and count replaced.
    std::string withStack(int i, int32_t troop, int32_t count) const
    {
        std::string bytes = saveBytes_;
        size_t at = *layout().partyStart + static_cast<size_t>(i) * 16;
        putLe32(bytes, at, troop);
        putLe32(bytes, at + 4, count);
        return bytes;
    }

    // Names in the save folder other than the save itself (backups, leftovers).
    std::vector<std::string> othersInSaveFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder()))
            if (entry.path().filename() != "sg00.sav") names.push_back(entry.path().filename().string());
        return names;
    }

private:
    TempFolder root_;
    SaveBuilder builder_;
    std::string saveBytes_;
};

}  // namespace dv::test
