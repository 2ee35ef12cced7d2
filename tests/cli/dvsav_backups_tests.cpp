// dvsav's backups, restore, modules and languages commands on a real game folder, and names
// shown as the game shows them when the game's texts are in a CJK code page.
#include "support/child_process.h"
#include "support/dvsav_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace dv::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

Json parsedOutput(const DvsavRun& run)
{
    Json doc = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "not JSON:\n" << run.out;
    return doc;
}

std::vector<std::string> backupsIn(const DvsavGame& game)
{
    std::vector<std::string> names = game.othersInSaveFolder();
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".bak"); });
    return names;
}

// Backups named as before the numbers were zero-padded are listed in the order they were
// made, the oldest marked; restore puts the newest back after backing up the save as it
// is, and a backup that holds what the save holds writes nothing.
TEST(DvsavBackups, ListsThemOldestFirstAndPutsTheNewestBack)
{
    DvsavGame game;
    const std::string edited = game.withSlot(4, 1, 0);
    writeFile(game.saveFolder() / "sg00.sav.20240305-140709-2.bak", edited);
    writeFile(game.saveFolder() / "sg00.sav.20240305-140709.bak", game.saveBytes());

    DvsavRun text = runDvsav(game.with({"backups", "sg00.sav"}), game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::string size = std::to_string(game.saveBytes().size());
    EXPECT_EQ(text.out, "2024-03-05 14:07:09\t" + size + "\t\t\tsg00.sav.20240305-140709.bak\tfirst\n" +
                            "2024-03-05 14:07:09\t" + std::to_string(edited.size()) +
                            "\t\t\tsg00.sav.20240305-140709-2.bak\n");

    DvsavRun json = runDvsav(game.with({"backups", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json listed = parsedOutput(json);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["name"], "sg00.sav.20240305-140709.bak");
    EXPECT_EQ(listed[0]["first"], true);
    EXPECT_EQ(listed[0]["time"], "2024-03-05 14:07:09");
    EXPECT_TRUE(listed[0]["player_name"].is_null());  // this save has no header
    EXPECT_EQ(listed[1]["first"], false);
    EXPECT_EQ(listed[1]["path"], (game.saveFolder() / "sg00.sav.20240305-140709-2.bak").string());

    DvsavRun restored = runDvsav(game.with({"restore", "sg00.sav"}), game.root());
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_NE(restored.out.find(game.savePath().string() + ": put back from sg00.sav.20240305-140709-2.bak\n"),
              std::string::npos)
        << restored.out;
    EXPECT_EQ(readFile(game.savePath()), edited);
    std::vector<std::string> backups = backupsIn(game);
    ASSERT_EQ(backups.size(), 3u);
    // The save as it was before the restore is the newest backup now ("-2" sorts before
    // ".bak" by name; the new name sorts after both).
    const std::string newest = backups.back();
    EXPECT_TRUE(newest.ends_with("-01.bak")) << newest;
    EXPECT_NE(restored.out.find("backup: " + newest + "\n"), std::string::npos) << restored.out;
    EXPECT_EQ(readFile(game.saveFolder() / newest), game.saveBytes());

    DvsavRun again = runDvsav(game.with({"restore", "sg00.sav", "sg00.sav.20240305-140709-2.bak"}), game.root());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("holds what sg00.sav.20240305-140709-2.bak holds already; nothing written"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(backupsIn(game), backups);
    EXPECT_EQ(readFile(game.savePath()), edited);
}

// Twelve backups from earlier runs: a write keeps the first and the newest ten by default,
// --keep-backups N the newest N, and 0 all of them.
TEST(DvsavBackups, AWriteKeepsTheFirstAndTheNewest)
{
    DvsavGame game;
    std::vector<std::string> earlier;
    for (int minute = 10; minute < 22; ++minute) {
        earlier.push_back("sg00.sav.20240305-14" + std::to_string(minute) + "00-01.bak");
        writeFile(game.saveFolder() / earlier.back(), "run " + std::to_string(minute));
    }
    DvsavRun all = runDvsav(game.with({"set-slot", "sg00.sav", "head", "1", "--keep-backups", "0"}), game.root());
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(all.out.find("removed"), std::string::npos) << all.out;
    ASSERT_EQ(backupsIn(game).size(), 13u);

    DvsavRun standard = runDvsav(game.with({"set-slot", "sg00.sav", "head", "2"}), game.root());
    ASSERT_EQ(standard.exitCode, 0) << standard.err;
    EXPECT_NE(standard.out.find("removed old backups: " + earlier[1] + ", " + earlier[2] + ", " + earlier[3] + "\n"),
              std::string::npos)
        << standard.out;
    std::vector<std::string> kept = backupsIn(game);
    ASSERT_EQ(kept.size(), 11u);
    EXPECT_EQ(kept.front(), earlier.front());

    DvsavRun two = runDvsav(game.with({"set-slot", "sg00.sav", "head", "0", "--keep-backups", "2"}), game.root());
    ASSERT_EQ(two.exitCode, 0) << two.err;
    kept = backupsIn(game);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front(), earlier.front());
    // The two made by the last two runs: each holds the save as that run found it.
    EXPECT_EQ(readFile(game.saveFolder() / kept[2]), game.withSlot(4, 2, 0));
}

TEST(DvsavModules, ListsEachModuleWithItsCountsAndLanguages)
{
    DvsavGame game;
    fs::create_directories(game.game() / "Modules" / "Trial");
    writeFile(game.game() / "Modules" / "Trial" / "item_kinds1.txt", "items\n0\n");
    const std::vector<std::string> noModule = {"--game", game.game().string(), "--documents", game.documents().string()};

    std::vector<std::string> args = noModule;
    args.push_back("modules");
    DvsavRun text = runDvsav(args, game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "Trial\t?\t?\t0 saves\t-\tModules/Trial/troops.txt: file not found\n"
                            "Vale\t5 items\t4 troops\t1 save\txx\n");

    args.push_back("--json");
    DvsavRun json = runDvsav(args, game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json modules = parsedOutput(json);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[1], (Json {{"name", "Vale"},     {"items", 5},
                                 {"troops", 4},        {"saves", 1},
                                 {"languages", {"xx"}}, {"problem", nullptr}}));
    EXPECT_TRUE(modules[0]["items"].is_null());
    EXPECT_NE(modules[0]["problem"].get<std::string>().find("troops.txt: file not found"), std::string::npos);

    DvsavRun languages = runDvsav(game.with({"languages"}), game.root());
    ASSERT_EQ(languages.exitCode, 0) << languages.err;
    EXPECT_EQ(languages.out, "xx\n");
    DvsavRun none = runDvsav(game.with({"--module", "Trial", "languages", "--json"}), game.root());
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(parsedOutput(none), Json::array());
    EXPECT_NE(none.err.find("module Trial has no languages"), std::string::npos) << none.err;
}

// In CP936 the ideographic space is A1 A1, and "_" may be a character's second byte: names
// are trimmed of it and of ASCII spaces where they are shown, while JSON's names keep the
// file's bytes.
TEST(DvsavText, NamesAreTrimmedInACjkCodePage)
{
    DvsavGame game;
    // "\xA1\xA1弓\xA1\xA1" for the archer, " 剑_\xA1\xA1" for the sword.
    game.writeLanguageFile("zh", "troops.csv", "trp_vale_archer|\xA1\xA1\xB9\xAD\xA1\xA1\n");
    game.writeLanguageFile("zh", "item_kinds.csv", "itm_long_sword| \xBD\xA3_\xA1\xA1\n");
    const std::vector<std::string> zh = {"--codepage", "CP936", "--language", "zh"};
    const auto with = [&](std::vector<std::string> rest) {
        rest.insert(rest.begin(), zh.begin(), zh.end());
        return game.with(rest);
    };

    DvsavRun shown = runDvsav(with({"show", "sg00.sav"}), game.root());
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("stack 1: \xE5\xBC\x93*20 (troop 2)\n"), std::string::npos) << shown.out;
    DvsavRun listed = runDvsav(with({"catalogue", "items"}), game.root());
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("1\titm_long_sword\t\xE5\x89\x91\n"), std::string::npos) << listed.out;

    DvsavRun json = runDvsav(with({"show", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json archer = parsedOutput(json)["party"][1];
    EXPECT_EQ(archer["troop_name"], "\xE3\x80\x80\xE5\xBC\x93\xE3\x80\x80");
    EXPECT_EQ(archer["shown_name"], "\xE5\xBC\x93");
}

}  // namespace
}  // namespace dv::test
