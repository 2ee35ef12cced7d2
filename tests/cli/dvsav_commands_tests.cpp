// The dvsav binary run on a generated game: listings, show, and the two edits, checked
// against the whole file byte by byte.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace dv::test {
namespace {

using Json = nlohmann::json;

// The document dvsav printed; a text that is no JSON fails the test and gives null.
Json parseJson(const std::string& text)
{
    // The false turns exceptions off, so bad text comes back as a discarded value that can be
    // reported together with the text, where a throw would end the test without showing it.
    Json doc = Json::parse(text, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "not JSON:\n" << text;
    // On null, at() throws and size() is 0, so a caller that goes on still fails. The check above
    // is an EXPECT because an ASSERT returns no value and cannot stand in a function that has one
    // to give.
    return doc.is_discarded() ? Json() : doc;
}

// The arguments do not pass through game.with(), so no game or module is named: help has to work
// without them.
TEST(DvsavHelp, WholeAndPerCommandHelpPrintAndSucceed)
{
    DvsavGame game;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    // Each expected piece is looked up by itself, so the text and order between pieces may change.
    // A piece with line breaks in it, such as the exit status table, also fixes how its lines
    // follow one another.
    const Case cases[] = {
        {{"--help"}, {"Usage: dvsav [OPTIONS] [COMMAND]", "--module NAME", "exit status:\n  0  done\n  1  refused or failed",
                      "\n  2  wrong usage", "backups", "restore", "modules", "languages"}},
        {{"saves", "--help"}, {"Usage: dvsav saves [OPTIONS]", "--json", "[{\"name\", \"path\", \"size\", \"time\""}},
        {{"catalogue", "--help"}, {"catalogue [OPTIONS] CATALOGUE", "items, modifiers or troops", "--find TEXT", "--kind KIND"}},
        {{"show", "--help"}, {"show [OPTIONS] SAVE", "--json"}},
        {{"set-slot", "--help"}, {"set-slot [OPTIONS] SAVE SLOT ITEM [MODIFIER]", "--strict"}},
        {{"set-stack", "--help"}, {"set-stack [OPTIONS] SAVE STACK TROOP COUNT"}},
        {{"games", "--help"}, {"games [OPTIONS]", "--json"}},
        {{"backups", "--help"}, {"backups [OPTIONS] SAVE", "--json"}},
        {{"restore", "--help"}, {"restore [OPTIONS] SAVE [BACKUP]", "--keep-backups N"}},
        {{"modules", "--help"}, {"modules [OPTIONS]", "--json"}},
        {{"languages", "--help"}, {"languages [OPTIONS]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        DvsavRun run = runDvsav(c.args, game.root());
        EXPECT_EQ(run.exitCode, 0);
        for (const std::string& expected : c.expected)
            EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in:\n" << run.out;
        // Help that was asked for is a result, not a complaint, so it belongs on standard output
        // alone.
        EXPECT_EQ(run.err, "");
    }
}

TEST(DvsavSaves, ListsTheSaveFilesAsTheSaveListDoes)
{
    DvsavGame game;
    // Of the entries added here only this one is to be listed. Its upper-case name shows that
    // sg*.sav is matched without regard to case; notes.txt misses the pattern, and sg02.sav.bak
    // goes on after .sav.
    writeFile(game.saveFolder() / "SG01.SAV", "xyz");
    writeFile(game.saveFolder() / "notes.txt", "n");
    writeFile(game.saveFolder() / "sg02.sav.bak", "b");
    std::filesystem::create_directory(game.saveFolder() / "sg03.sav");  // a folder is no save

    DvsavRun text = runDvsav(game.with({"saves"}), game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::string folder = game.saveFolder().string() + "/";
    // Name, size, time, then the header's four (empty: these files have none), then the path.
    const std::regex line("([^\t\n]*)\t([^\t\n]*)\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t\t\t\t\t([^\t\n]*)\n");
    std::vector<std::vector<std::string>> rows;
    // The iterator passes over text that does not match, so a row in another form shows up as a
    // wrong count below. It refers to text.out and line, which both have to outlive it.
    for (auto it = std::sregex_iterator(text.out.begin(), text.out.end(), line); it != std::sregex_iterator(); ++it)
        rows.push_back({(*it)[1], (*it)[2], (*it)[3]});
    // An ASSERT, since the next lines index rows and would read past its end if a row were
    // missing.
    ASSERT_EQ(rows.size(), 2u) << text.out;
    // The order disregards case: by byte value "SG01.SAV" would come first, as 'S' is 0x53 and 's'
    // is 0x73.
    EXPECT_EQ(rows[0], (std::vector<std::string> {"sg00.sav", std::to_string(game.saveBytes().size()), folder + "sg00.sav"}));
    EXPECT_EQ(rows[1], (std::vector<std::string> {"SG01.SAV", "3", folder + "SG01.SAV"}));

    DvsavRun json = runDvsav(game.with({"saves", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json saves = parseJson(json.out);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves.at(0).at("name").get<std::string>(), "sg00.sav");
    EXPECT_EQ(saves.at(0).at("path").get<std::string>(), folder + "sg00.sav");
    EXPECT_EQ(saves.at(0).at("size").get<int64_t>(), static_cast<int64_t>(game.saveBytes().size()));
    EXPECT_EQ(saves.at(1).at("name").get<std::string>(), "SG01.SAV");
    EXPECT_EQ(saves.at(1).at("size").get<int64_t>(), 3);
}

// The text listing gives days and the JSON gives hours, so one header value is checked in two
// units: 252 / 24 = 10.5.
TEST(DvsavSaves, NamesEachSavesPlayerLevelAndDaysFromItsHeader)
{
    DvsavGame game;
    SaveBuilder save;
    save.header({.saveName = "Winter camp", .playerName = "Ada \xC3\x86thel", .level = 14, .hours = 252.0f});
    writeFile(game.saveFolder() / "sg01.sav", save.build());

    DvsavRun text = runDvsav(game.with({"saves"}), game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The tabs at both ends tie the four header fields together: they must follow the time
    // directly, stand in this order and be followed by the path field.
    EXPECT_NE(text.out.find("\tWinter camp\tAda \xC3\x86thel\t14\t10.5\t"), std::string::npos) << text.out;

    DvsavRun json = runDvsav(game.with({"saves", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json saves = parseJson(json.out);
    ASSERT_EQ(saves.size(), 2u);
    // sg00.sav has no header to read. JSON says so with null, where the text listing leaves the
    // field empty.
    EXPECT_TRUE(saves.at(0).at("player_name").is_null());
    EXPECT_EQ(saves.at(1).at("save_name").get<std::string>(), "Winter camp");
    EXPECT_EQ(saves.at(1).at("player_name").get<std::string>(), "Ada \xC3\x86thel");
    EXPECT_EQ(saves.at(1).at("level").get<int>(), 14);
    // 252 has an exact form as a float, so widening it to double adds no rounding error.
    EXPECT_DOUBLE_EQ(saves.at(1).at("game_hours").get<double>(), 252.0);
    EXPECT_TRUE(saves.at(1).at("time").is_string());
}

// A name that holds bytes of another character set (no UTF-8), a control character and a
// quote still makes a valid JSON document: the stray byte becomes U+FFFD, the rest is
// escaped and reads back as it was.
TEST(DvsavSaves, JsonIsValidWhateverBytesANameHolds)
{
    DvsavGame game;
    // The name still starts with sg and ends in .sav, so the listing takes it in. 0xFF occurs
    // nowhere in valid UTF-8, while C3 A9 is a valid pair and has to survive next to it.
    const std::string odd = "sg\xFF\x01\"\xC3\xA9.sav";
    writeFile(game.saveFolder() / odd, "x");
    DvsavRun json = runDvsav(game.with({"saves", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json saves = parseJson(json.out);
    ASSERT_EQ(saves.size(), 2u);
    // EF BF BD is U+FFFD in UTF-8 and replaces the single byte FF. A name changed in this way is
    // for display: it no longer spells the file on disk, so a program cannot open the save by it.
    const std::string shown = "sg\xEF\xBF\xBD\x01\"\xC3\xA9.sav";
    EXPECT_EQ(saves.at(1).at("name").get<std::string>(), shown);
    EXPECT_EQ(saves.at(1).at("path").get<std::string>(), game.saveFolder().string() + "/" + shown);
    EXPECT_EQ(json.out.find('\x01'), std::string::npos) << "a control character is escaped";
}

TEST(DvsavSaves, AnEmptySaveFolderListsNothingAndSaysSo)
{
    DvsavGame game;
    std::filesystem::create_directories(game.game() / "Modules" / "Trial");
    // The options are written out because this run names the module Trial, which has a folder but
    // no saves, in place of the module the other tests use.
    DvsavRun run = runDvsav({"--game", game.game().string(), "--module", "Trial", "--documents",
                             game.documents().string(), "saves", "--json"},
                            game.root());
    EXPECT_EQ(run.exitCode, 0);
    // Comparing with an empty array is stricter than checking the size: null, which parseJson
    // gives for bad text, has size 0 as well.
    EXPECT_EQ(parseJson(run.out), Json::array());
    // Finding nothing counts as success. The notice goes to standard error so that standard output
    // remains a document a program can parse.
    EXPECT_NE(run.err.find("no save files match"), std::string::npos) << run.err;
    // The mask, built with backslashes, is shown with the system's separator.
    EXPECT_NE(run.err.find("/Dremvale Savegames/Trial/sg*.sav"), std::string::npos) << run.err;
}

TEST(DvsavCatalogue, ListsIndexIdAndNameInFileOrder)
{
    DvsavGame game;
    struct Case {
        const char* which;
        std::string expected;
    };
    // The index is the entry's place in its file, counted from 0; the edit commands take the same
    // numbers. Item 0 is the entry for no item, and a modifier's name keeps %s where the item's
    // name goes.
    const Case cases[] = {
        {"items", "0\titm_no_item\tno item\n1\titm_long_sword\tLong Sword\n2\titm_nasal_helm\tNasal Helm\n3\titm_courser\tCourser\n4\titm_hunting_bow\tHunting Bow\n"},
        {"modifiers", "0\timod_plain\t%s\n1\timod_rusty\tRusty %s\n2\timod_fine\tFine %s\n3\timod_heavy\tHeavy %s\n"},
        {"troops", "0\ttrp_player\tPlayer\n1\ttrp_vale_peasant\tPeasant\n2\ttrp_vale_archer\tVale Archer\n3\ttrp_vale_knight\tVale Knight\n"},
    };
    for (const Case& c : cases) {
        DvsavRun run = runDvsav(game.with({"catalogue", c.which}), game.root());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The whole output is compared, so a heading, a missing entry or a changed order fails
        // here too.
        EXPECT_EQ(run.out, c.expected) << c.which;
    }
}

TEST(DvsavCatalogue, JsonHoldsTheTranslatedNamesInUtf8)
{
    DvsavGame game;
    struct Case {
        const char* which;
        int index;
        const char* id;
        std::string name;
    };
    // Courser comes back under the game's own name although a language is chosen, while an empty
    // translation, as for modifier 0, does replace the name. Empty and untranslated are therefore
    // two different cases.
    const Case cases[] = {
        {"items", 1, "itm_long_sword", std::string(DvsavGame::kSwordXx)},
        {"items", 2, "itm_nasal_helm", std::string(DvsavGame::kHelmXx)},
        {"items", 3, "itm_courser", "Courser"},
        {"modifiers", 0, "imod_plain", ""},  // a language empties modifier 0's name
        {"modifiers", 1, "imod_rusty", std::string(DvsavGame::kRustyXx)},
        {"troops", 2, "trp_vale_archer", std::string(DvsavGame::kArcherXx)},
    };
    for (const Case& c : cases) {
        DvsavRun run = runDvsav(game.with({"--language", "xx", "catalogue", c.which, "--json"}), game.root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json entries = parseJson(run.out);
        // Guards the at() below, which throws when the index is out of range. The cast avoids
        // comparing a signed with an unsigned number.
        ASSERT_GT(entries.size(), static_cast<size_t>(c.index)) << c.which;
        const Json entry = entries.at(c.index);
        EXPECT_EQ(entry.at("index").get<int>(), c.index);
        EXPECT_EQ(entry.at("id").get<std::string>(), c.id);
        EXPECT_EQ(entry.at("name").get<std::string>(), c.name) << c.which << " " << c.index;
    }
}

TEST(DvsavCatalogue, ACodePageNamesTheGameFilesSetWhileTheTerminalGetsTheLocales)
{
    DvsavGame game;
    std::vector<std::string> args = game.with({"--codepage", "CP1252", "--language", "xx", "catalogue", "items"});
    // The string expected below is split before "e \"longue\"" because e is a hex digit: written
    // in one piece, the escape \xA9 would run on and swallow it.
    DvsavRun text = runDvsav(args, game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The file holds "Épée" in CP1252; the UTF-8 terminal (LC_ALL=C.UTF-8) gets it in UTF-8.
    EXPECT_NE(text.out.find("1\titm_long_sword\t\xC3\x89p\xC3\xA9" "e \"longue\" \\ 2\n"), std::string::npos) << text.out;

    // --json belongs to the catalogue command, so it can be added after the command's own argument
    // and the rest of the line used again.
    args.push_back("--json");
    DvsavRun json = runDvsav(args, game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(parseJson(json.out).at(1).at("name").get<std::string>(), std::string(DvsavGame::kSwordXx));
}

TEST(DvsavCatalogue, AMissingLanguageFileIsReportedAndTheRestApplies)
{
    DvsavGame game;
    // The item file is taken away but troops are listed, which shows that the language's files are
    // read whichever catalogue is asked for. The loss is reported with exit status 0, and the
    // troop names are still translated.
    std::filesystem::remove(game.module() / "languages" / "xx" / "item_kinds.csv");
    DvsavRun run = runDvsav(game.with({"--language", "xx", "catalogue", "troops", "--json"}), game.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("Modules/Vale/languages/xx/item_kinds.csv"), std::string::npos) << run.err;
    EXPECT_EQ(parseJson(run.out).at(2).at("name").get<std::string>(), std::string(DvsavGame::kArcherXx));
}

TEST(DvsavShow, JsonHoldsSlotsPartyAndNames)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"--language", "xx", "show", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json doc = parseJson(run.out);

    EXPECT_EQ(doc.at("file").get<std::string>(), game.savePath().string());
    EXPECT_EQ(doc.at("size").get<int64_t>(), static_cast<int64_t>(game.saveBytes().size()));

    // The list has an entry for each of the nine slots, empty ones included, so a slot's number is
    // also its position and at(k) finds slot k.
    const Json slotList = doc.at("slots");
    ASSERT_EQ(slotList.size(), 9u);
    struct SlotCase {
        int k;
        const char* name;
        int item;
        Json itemName;  // null for an empty slot, as modifierName
        int modifier;
        Json modifierName;
        std::string shownName;  // the translated names put together
        bool fits;
        bool modifierFits;
    };
    const std::string sword = DvsavGame::kSwordXx;
    // The two marks are independent: in slot 2 the item fits and its modifier does not, in slot 5
    // it is the other way round. The modifier byte is shown signed, so 200 becomes 200 - 256 =
    // -56, and 0x21 stays 33.
    const SlotCase slotCases[] = {
        {0, "weapon1", 1, sword, 1, std::string(DvsavGame::kRustyXx), sword + " rouill\xC3\xA9", true, true},
        // Outside the catalogues: facts unknown, so nothing is marked.
        {1, "weapon2", 101, "????item101", 0x21, "????imod33", "????imod33 ????item101", true, true},
        {2, "weapon3", 1, sword, 2, "Fine_%s", "Fine " + sword, true, false},
        // Byte 200 read as signed: no modifier has a negative index.
        {4, "head", 2, std::string(DvsavGame::kHelmXx), -56, "????imod-56",
         "????imod-56 " + std::string(DvsavGame::kHelmXx), true, false},
        {5, "body", 3, "Courser", 2, "Fine_%s", "Fine Courser", false, true},
        // An empty slot names no item and no modifier.
        {8, "horse", -1, nullptr, 0, nullptr, "(empty)", true, true},
    };
    for (const SlotCase& c : slotCases) {
        const Json slot = slotList.at(c.k);
        EXPECT_EQ(slot.at("slot").get<int>(), c.k);
        EXPECT_EQ(slot.at("name").get<std::string>(), c.name);
        EXPECT_EQ(slot.at("item").get<int>(), c.item) << c.k;
        // Compared as JSON values, because the name is null for an empty slot and
        // get<std::string>() would throw on that.
        EXPECT_EQ(slot.at("item_name"), c.itemName) << c.k;
        EXPECT_EQ(slot.at("modifier").get<int>(), c.modifier) << c.k;
        EXPECT_EQ(slot.at("modifier_name"), c.modifierName) << c.k;
        EXPECT_EQ(slot.at("shown_name").get<std::string>(), c.shownName) << c.k;
        EXPECT_EQ(slot.at("fits").get<bool>(), c.fits) << c.k;
        EXPECT_EQ(slot.at("modifier_fits").get<bool>(), c.modifierFits) << c.k;
    }

    const Json party = doc.at("party");
    ASSERT_EQ(party.size(), 3u);
    const int troops[] = {1, 2, 3};
    const int counts[] = {10, 20, 5};
    // troop_name keeps the underscore in "Vale_Knight", and shown_name has a space in its place.
    // The other two names hold no underscore, so both fields agree there.
    const std::string names[] = {"Peasant", std::string(DvsavGame::kArcherXx), "Vale_Knight"};
    const std::string shown[] = {"Peasant", std::string(DvsavGame::kArcherXx), "Vale Knight"};
    for (int i = 0; i < 3; ++i) {
        const Json stack = party.at(i);
        EXPECT_EQ(stack.at("stack").get<int>(), i);
        EXPECT_EQ(stack.at("troop").get<int>(), troops[i]);
        EXPECT_EQ(stack.at("troop_name").get<std::string>(), names[i]);
        EXPECT_EQ(stack.at("shown_name").get<std::string>(), shown[i]);
        EXPECT_EQ(stack.at("count").get<int>(), counts[i]);
    }
}

TEST(DvsavShow, TextShowsSlotsAndPartyLines)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"show", "sg00.sav"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No language is chosen, so the game's own names appear. An empty slot is shown without item
    // and modifier numbers, and the party's stacks are counted from 0.
    for (const char* line : {"slot 0 weapon1: Rusty Long Sword (item 1, modifier 1)\n", "slot 8 horse: (empty)\n",
                             "party: 3 stacks\n", "stack 0: Peasant*10 (troop 1)\n", "stack 2: Vale Knight*5 (troop 3)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // Showing a save must leave its bytes as they were.
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
}

TEST(DvsavShow, ASaveWithOnlyOnePartLocatedIsNoSave)
{
    DvsavGame game;
    SaveBuilder noParty;
    // Without the marker the party cannot be found, though the save is otherwise built as usual.
    // One part missing is enough to refuse the whole file.
    noParty.noMarker();
    writeFile(game.saveFolder() / "sg05.sav", noParty.build());
    // Taken before either command runs, since set-slot is a command that would write if it
    // accepted the file.
    const std::string before = readFile(game.saveFolder() / "sg05.sav");

    // The first element spells out its type so that the list's element type can be deduced; the
    // second is then built as the same type. A reading and a writing command must refuse alike.
    for (const std::vector<std::string>& command :
         {std::vector<std::string> {"show", "sg05.sav", "--json"}, {"set-slot", "sg05.sav", "head", "1"}}) {
        DvsavRun run = runDvsav(game.with(command), game.root());
        EXPECT_EQ(run.exitCode, 1) << command[0];
        // The refusal comes before anything is printed, so a program reading the JSON never gets
        // half a document.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("sg05.sav: not a save, or one of another kind: the party could not be located"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(readFile(game.saveFolder() / "sg05.sav"), before);
}

TEST(DvsavShow, DefaultGameFolderAndPathsRelativeToIt)
{
    DvsavGame game;
    // No --game: the current folder is the game's; --documents and SAVE are taken from it.
    DvsavRun run = runDvsav({"--module", "Vale", "--documents", "../docs", "show",
                             "../docs/Dremvale Savegames/Vale/sg00.sav", "--json"},
                            game.game());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Three stacks show that the intended save was opened and read through, not merely found.
    EXPECT_EQ(parseJson(run.out).at("party").size(), 3u);
}

TEST(DvsavShow, RelativePathsAreTakenFromWhereDvsavStarts)
{
    DvsavGame game;
    // Started above the game folder: --game, --documents and a SAVE path are all meant from here.
    const std::filesystem::path start = game.game().parent_path();
    // The paths are made relative to the folder the child process starts in. If dvsav resolved
    // --documents or SAVE against --game instead, they would lead elsewhere and the run would
    // fail.
    const std::string gameFolder = std::filesystem::relative(game.game(), start).string();
    const std::string documents = std::filesystem::relative(game.documents(), start).string();
    const std::string save = std::filesystem::relative(game.savePath(), start).string();
    DvsavRun run = runDvsav({"--game", gameFolder, "--module", "Vale", "--documents", documents, "show", save, "--json"}, start);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parseJson(run.out).at("party").size(), 3u);
    // A bare file name is also accepted, although the start folder is not the save folder: dvsav
    // finds it among the module's saves.
    run = runDvsav({"--game", gameFolder, "--module", "Vale", "--documents", documents, "show", "sg00.sav"}, start);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DvsavSetSlot, WritesItemAuxAndModifierAsTheWindowDoes)
{
    struct Case {
        std::vector<std::string> args;  // after "set-slot sg00.sav"
        int k;
        int32_t item;
        uint8_t modifier;
    };
    // A slot may be given by number or by name in either case, an item by index, id or none.
    // Emptying a slot stores item -1, not 0, and still writes the modifier asked for: "horse 0 3"
    // gives -1 with modifier 3.
    const Case cases[] = {
        {{"head", "itm_nasal_helm", "imod_rusty"}, 4, 2, 1},
        {{"0", "3", "2"}, 0, 3, 2},
        {{"WEAPON2", "itm_hunting_bow"}, 1, 4, 0},  // the modifier defaults to 0
        {{"horse", "0", "3"}, 8, -1, 3},    // item 0 empties the slot
        {{"hand", "none"}, 7, -1, 0},
        {{"leg", "itm_no_item", "1"}, 6, -1, 1},  // so does the id of entry 0
    };
    for (const Case& c : cases) {
        // A new game for each case keeps the cases apart: the expected bytes start from the
        // original save, and exactly one backup may be found afterwards.
        DvsavGame game;
        std::vector<std::string> args = game.with({"set-slot", "sg00.sav"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        DvsavRun run = runDvsav(args, game.root());
        ASSERT_EQ(run.exitCode, 0) << c.args[0] << ": " << run.err;
        // The whole file is compared, so a stray change outside the slot fails as well.
        EXPECT_EQ(readFile(game.savePath()), game.withSlot(c.k, c.item, c.modifier)) << c.args[0];

        std::vector<std::string> others = game.othersInSaveFolder();
        ASSERT_EQ(others.size(), 1u) << c.args[0];
        EXPECT_EQ(readFile(game.saveFolder() / others[0]), game.saveBytes()) << "the backup holds the original";
        // The backup's name is read from the folder, not predicted, and the output has to name
        // that same file.
        EXPECT_NE(run.out.find("backup: " + others[0] + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("slot " + std::to_string(c.k)), std::string::npos) << run.out;
    }
}

TEST(DvsavSetSlot, AModifierBeyondTheSlotsByteIsRefused)
{
    DvsavGame game;
    std::string modifiers;
    // 301 lines give the indexes 0 to 300, so modifier 300 does exist in the catalogue and can be
    // refused only for its size.
    for (int i = 0; i < 301; ++i) modifiers += "imod_" + std::to_string(i) + " M" + std::to_string(i) + "\n";
    writeFile(game.game() / "data" / "item_modifiers.txt", modifiers);

    DvsavRun run = runDvsav(game.with({"set-slot", "sg00.sav", "body", "1", "300"}), game.root());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("modifier 300 does not fit the slot's byte (0 to 255)"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());

    // 255 is the highest value a byte holds. This run uses the same game, so its result also
    // depends on the refused run having written nothing.
    run = runDvsav(game.with({"set-slot", "sg00.sav", "body", "1", "255"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(game.savePath()), game.withSlot(5, 1, 255));
}

TEST(DvsavSetStack, ReplacesTroopAndCountOnly)
{
    struct Case {
        std::vector<std::string> args;  // after "set-stack sg00.sav"
        int i;
        int32_t troop;
        int32_t count;
    };
    // Troop 0 is stored as 0, unlike item 0, which empties a slot. A count of 500 is still
    // accepted; the edit tests show 501 refused.
    const Case cases[] = {
        {{"0", "trp_vale_knight", "500"}, 0, 3, 500},
        {{"2", "0", "1"}, 2, 0, 1},
        {{"1", "trp_vale_archer", "77"}, 1, 2, 77},
    };
    for (const Case& c : cases) {
        DvsavGame game;
        std::vector<std::string> args = game.with({"set-stack", "sg00.sav"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        DvsavRun run = runDvsav(args, game.root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The rest of the stack's record has to stay as it was, which comparing the whole file
        // makes sure of.
        EXPECT_EQ(readFile(game.savePath()), game.withStack(c.i, c.troop, c.count)) << c.args[0];
        std::vector<std::string> others = game.othersInSaveFolder();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(readFile(game.saveFolder() / others[0]), game.saveBytes());
        EXPECT_NE(run.out.find("stack " + std::to_string(c.i) + ": "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("backup: " + others[0]), std::string::npos) << run.out;
    }
}

TEST(DvsavSetStack, ASecondEditKeepsTheFirstAndBacksUpAgain)
{
    DvsavGame game;
    ASSERT_EQ(runDvsav(game.with({"set-stack", "sg00.sav", "0", "2", "9"}), game.root()).exitCode, 0);
    // Kept as the expected state between the two edits: it is what the second run starts from and
    // what its backup must hold.
    const std::string afterFirst = game.withStack(0, 2, 9);
    ASSERT_EQ(readFile(game.savePath()), afterFirst);

    DvsavRun second = runDvsav(game.with({"set-slot", "sg00.sav", "head", "1"}), game.root());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::string expected = afterFirst;
    // A slot takes 8 bytes and head is slot 4, so its record starts 32 bytes after equipStart. It
    // is patched by hand because withSlot() takes no starting bytes and so cannot build on the
    // first edit.
    size_t at = *game.layout().equipStart + 4 * 8;
    putLe32(expected, at, 1);
    // Besides the item, the edit clears bytes 4, 5 and 7 of the record. Byte 6 is left out on
    // purpose: it must keep its old value.
    expected[at + 4] = expected[at + 5] = expected[at + 7] = 0;
    EXPECT_EQ(readFile(game.savePath()), expected);
    // Each run backs up what it found; an older backup is never overwritten.
    std::set<std::string> backups;
    // Contents are collected, not names, so the check depends neither on how backups are named nor
    // on the order in which the folder lists them.
    for (const std::string& name : game.othersInSaveFolder()) backups.insert(readFile(game.saveFolder() / name));
    // The first backup holds the original and the second the state after the first edit. Had the
    // second run overwritten the older backup, the original would be missing here.
    EXPECT_EQ(backups, (std::set<std::string> {game.saveBytes(), afterFirst}));
}

}  // namespace
}  // namespace dv::test
