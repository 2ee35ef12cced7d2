#pragma once
// The game the real dvsav runs on, in a temporary folder: module "Vale" with five items (three
// with their facts), four troops, a game-wide list of four modifiers (ids and names from the
// demo game, the names holding the item's place "%s"), a language folder "xx" with UTF-8 names
// (non-ASCII, quotes, a backslash, a tab), and one save in a documents folder of its own,
// whose slots hold an item that does not fit and modifiers their items do not take:
//
//   <root>/game/Modules/Vale/item_kinds1.txt, troops.txt, languages/xx/*.csv
//   <root>/game/data/item_modifiers.txt
//   <root>/docs/Dremvale Savegames/Vale/sg00.sav
//
//   dv::test::DvsavGame game;
//   DvsavRun run = dv::test::runDvsav(game.with({"set-slot", "sg00.sav", "head", "1"}), game.root());
#include "support/game_fixture.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace dv::test {

// The temporary folder, as a base so that it exists before GameFiles makes folders in it.
struct DvsavGameRoot {
    TempFolder rootFolder;
};

class DvsavGame : private DvsavGameRoot, public GameFiles {
public:
    static constexpr int kItemCount = 5;
    static constexpr int kModifierCount = 4;
    static constexpr int kTroopCount = 4;
    // The filler at the save's end, which a test of simultaneous writers makes larger so
    // that a write takes longer.
    static constexpr size_t kPadding = 2048;
    // Each stack's wounded (int32) and flags (uint32).
    static inline const std::string kStackRest = std::string("\0\0\0\0\x10\x20\0\0", 8);
    // Translated names, as UTF-8.
    static constexpr const char* kSwordXx = "\xC3\x89p\xC3\xA9" "e \"longue\" \\ 2";  // Épée "longue" \ 2
    static constexpr const char* kHelmXx = "Casque\t\xC3\xA0 nasal";                  // Casque<TAB>à nasal
    static constexpr const char* kRustyXx = "%s rouill\xC3\xA9";                      // %s rouillé
    static constexpr const char* kArcherXx = "Arch\xC3\xA8re du Val \xC2\xAB" "elfe\xC2\xBB"; // Archère du Val «elfe»

    explicit DvsavGame(size_t padding = kPadding) : GameFiles(rootFolder.path() / "game", rootFolder.path() / "docs")
    {
        // The long sword and the courser carry mesh lines, which a reader must step over. The
        // sword (one-handed) takes modifiers 0, 1 and 3, the helm (head armour) 0 and 1, the
        // courser (a horse) 0 and 2; the first and last lines hold no facts.
        writeItems("items of the test module\n"
                   "5\n"
                   "itm_no_item no_item 0 0\n0\n"
                   "itm_long_sword Long_Sword Long_Swords 1 long_sword_mesh 0 2 1099511627791 380 11 1.500000 90 "
                   "0 0 0 9 0 99 0 95 0 277 29\n2\nline one\nline two\n"
                   "itm_nasal_helm Nasal_Helm Nasal_Helms 1 nasal_helm_mesh 0 12 0 220 3 2.000000 90 28 0 0 7 0 0 "
                   "0 0 0 0 0\n0\n"
                   "itm_courser Courser Coursers 1 courser_mesh 0 1 0 900 5 0.000000 60 0 15 0 2 110 50 44 110 0 16 "
                   "0\n1\nsaddle\n"
                   "itm_hunting_bow Hunting_Bow 2\n0\n");
        // The last line gives no price factor or rarity.
        writeModifiers("imod_plain %s 1.000000 1.000000\n"
                       "imod_rusty Rusty_%s 0.550000 1.000000\n"
                       "imod_fine Fine_%s 1.400000 0.600000\n"
                       "imod_heavy Heavy_%s\n");
        writeTroops(troopCatalogue({{"trp_player", "Player"},
                                    {"trp_vale_peasant", "Peasant"},
                                    {"trp_vale_archer", "Vale_Archer"},
                                    {"trp_vale_knight", "Vale_Knight"}}));

        writeLanguageFile("xx", "item_kinds.csv",
                          std::string("itm_long_sword|") + kSwordXx + "\nitm_nasal_helm|" + kHelmXx + "\n");
        writeLanguageFile("xx", "item_modifiers.csv", std::string("imod_rusty|") + kRustyXx + "\n");
        writeLanguageFile("xx", "troops.csv", std::string("trp_vale_archer|") + kArcherXx + "\n");

        // Slot 2: a modifier the sword does not take; 4: a modifier past the catalogue that
        // reads back negative; 5: a horse where body armour goes.
        builder_.slot(0, {.item = 1, .aux = 0x1234, .byte6 = 0x66, .modifier = 1})
            .slot(2, {.item = 1, .aux = 0, .byte6 = 0, .modifier = 2})
            .slot(4, {.item = 2, .aux = 7, .byte6 = 0x44, .modifier = 200})
            .slot(5, {.item = 3, .aux = 0, .byte6 = 0, .modifier = 2})
            .slot(8, {.item = -1, .aux = 0, .byte6 = 0, .modifier = 0})
            // No stack wounded; flags other than the prisoners' bit, which an edit keeps.
            .stacks({{1, 10, kStackRest}, {2, 20, kStackRest}, {3, 5, kStackRest}})
            .terminator(kTroopCount)
            .padding(std::string(padding, 'p'));
        saveBytes_ = builder_.build();
        writeSave("sg00.sav", saveBytes_);
    }

    const std::filesystem::path& root() const { return rootFolder.path(); }
    std::filesystem::path savePath() const { return saveFolder() / "sg00.sav"; }

    const std::string& saveBytes() const { return saveBytes_; }
    const SaveLayout& layout() const { return builder_.layout(); }

    // The options every run starts with.
    std::vector<std::string> base() const
    {
        return {"--game", game().string(), "--module", moduleName(), "--documents", documents().string()};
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
    // The save's bytes as a stack edit leaves them: stack i's troop and count replaced, its
    // wounded kept (none when the troop changes) within 0 and the count, its flags as they were.
    std::string withStack(int i, int32_t troop, int32_t count) const
    {
        std::string bytes = saveBytes_;
        size_t at = *layout().partyStart + static_cast<size_t>(i) * 16;
        const int32_t wounded = getLe32(bytes, at) == troop ? getLe32(bytes, at + 8) : 0;
        putLe32(bytes, at, troop);
        putLe32(bytes, at + 4, count);
        putLe32(bytes, at + 8, std::clamp(wounded, 0, count));
        return bytes;
    }

    // Names in the save folder other than the save itself (backups, leftovers).
    std::vector<std::string> othersInSaveFolder() const { return GameFiles::othersInSaveFolder("sg00.sav"); }

private:
    SaveBuilder builder_;
    std::string saveBytes_;
};

}  // namespace dv::test
