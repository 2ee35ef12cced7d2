// Every way a dvsav command can fail: the exit status, a message naming the file and the
// reason, and a save folder left exactly as it was (the save byte-identical, no backup).
// The exit status follows one table: 2 for a command line of the wrong shape (an unknown
// command or option, an option the command does not take, an operand or a value missing),
// 1 for everything refused (a value not taken, a file, the save, a changed file).
#include "support/child_process.h"
#include "support/dvsav_game.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace dv::test {
namespace {

struct ErrorCase {
    const char* what;
    std::vector<std::string> args;  // after the fixture's --game, --module and --documents
    int exitCode;
    std::vector<std::string> messages;  // each must appear on standard error
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

const std::string kSave = "/Dremvale Savegames/Vale/sg00.sav";
const std::string kSeeHelp = "(see dvsav --help)";

class DvsavErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DvsavErrors, FailsWithItsStatusAndMessageAndWritesNothing)
{
    const ErrorCase& c = GetParam();
    DvsavGame game;
    // A file that holds neither the key's first copy at a usable place nor the marker.
    writeFile(game.saveFolder() / "sg09.sav", std::string(64, 'x'));
    std::filesystem::create_directories(game.module() / "languages" / "broken" / "item_kinds.csv");
    std::filesystem::create_directories(game.game() / "Modules" / "Trial");
    std::filesystem::create_directories(game.game() / "Modules" / "Empty");
    writeFile(game.game() / "Modules" / "Trial" / "item_kinds1.txt", "items\n0\n");

    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg == "<docs>" ? game.documents().string() : arg == "<game>" ? game.game().string() : arg);
    if (!args.empty() && args[0] == "--no-base")
        args.erase(args.begin());
    else
        args = game.with(args);

    DvsavRun run = runDvsav(args, game.root());
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    for (const std::string& message : c.messages)
        EXPECT_NE(run.err.find(message), std::string::npos) << "expected \"" << message << "\" in:\n" << run.err;
    EXPECT_EQ(run.err.rfind("dvsav: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
    std::vector<std::string> others = game.othersInSaveFolder();
    EXPECT_EQ(others, std::vector<std::string> {"sg09.sav"});
}

const ErrorCase kErrorCases[] = {
    // Usage errors: the command line itself.
    {"no command", {}, 2, {"no command given " + kSeeHelp}},
    {"unknown command", {"frobnicate"}, 2, {"unknown command 'frobnicate'", kSeeHelp}},
    {"unknown option", {"--colour", "show", "sg00.sav"}, 2, {"unknown option --colour", kSeeHelp}},
    {"option without value", {"show", "sg00.sav", "--language"}, 2, {"--language: 1 required NAME missing", kSeeHelp}},
    {"no module", {"--no-base", "--game", "<game>", "show", "sg00.sav"}, 2, {"--module NAME is needed", kSeeHelp}},
    {"unknown catalogue", {"catalogue", "weapons"}, 1, {"unknown catalogue 'weapons'; use items, modifiers or troops", kSeeHelp}},
    {"too few arguments", {"set-slot", "sg00.sav", "head"}, 2, {"ITEM is required", kSeeHelp}},
    {"too many arguments", {"show", "sg00.sav", "sg01.sav"}, 2, {"not expected: sg01.sav", kSeeHelp}},
    {"json on an edit", {"set-slot", "sg00.sav", "head", "1", "--json"}, 2, {"set-slot takes no --json", kSeeHelp}},
    {"slot 9 is never edited", {"set-slot", "sg00.sav", "9", "1"}, 1, {"unknown slot '9'", kSeeHelp}},
    {"unknown slot name", {"set-slot", "sg00.sav", "feet", "1"}, 1, {"unknown slot 'feet'", kSeeHelp}},
    {"unknown code page", {"--codepage", "NO-SUCH-SET", "show", "sg00.sav"}, 1, {"unknown character set 'NO-SUCH-SET'", kSeeHelp}},
    {"unknown kind", {"catalogue", "items", "--kind", "blades"}, 1,
     {"unknown kind 'blades'; use weapons, armour, horses, goods, or one kind: horse, one_handed,", "animal, book, unknown", kSeeHelp}},
    {"kind of modifiers", {"catalogue", "modifiers", "--kind", "horse"}, 2, {"--kind is for catalogue items", kSeeHelp}},
    {"find on show", {"show", "sg00.sav", "--find", "sword"}, 2, {"show takes no --find (it is an option of catalogue)"}},
    {"kind on an edit", {"set-slot", "sg00.sav", "head", "2", "--kind=head_armor"}, 2, {"set-slot takes no --kind (it is an option of catalogue)"}},
    {"strict on show", {"show", "sg00.sav", "--strict"}, 2, {"show takes no --strict (it is an option of set-slot, set-stack and edit)", kSeeHelp}},
    {"strict with a value", {"set-slot", "sg00.sav", "head", "2", "--strict=yes"}, 2, {"strict was given a disallowed flag override"}},
    {"find without its text", {"catalogue", "items", "--find"}, 2, {"--find: 1 required TEXT missing"}},
    {"edit without edits", {"edit", "sg00.sav"}, 2, {"edit: give the edits with", kSeeHelp}},
    {"restore without its save", {"restore"}, 2, {"SAVE is required", kSeeHelp}},
    {"backups with two saves", {"backups", "sg00.sav", "sg09.sav"}, 2, {"not expected: sg09.sav", kSeeHelp}},
    {"modules with an operand", {"modules", "Vale"}, 2, {"not expected: Vale", kSeeHelp}},
    {"saves with an operand", {"saves", "sg00.sav"}, 2, {"not expected: sg00.sav", kSeeHelp}},
    {"games with an option of edit", {"games", "--strict"}, 2, {"games takes no --strict", kSeeHelp}},
    {"languages with a save", {"languages", "sg00.sav"}, 2, {"not expected: sg00.sav", kSeeHelp}},
    {"keep on a command that writes nothing", {"show", "sg00.sav", "--keep-backups", "3"}, 2,
     {"show takes no --keep-backups", kSeeHelp}},
    {"keep without its number", {"restore", "sg00.sav", "--keep-backups"}, 2, {"--keep-backups: 1 required N missing"}},
    // Values in their place that are not taken: refused like any value.
    {"count zero in add", {"add", "sg00.sav", "1", "--count", "0"}, 1, {"--count '0' must be a whole number from 1", kSeeHelp}},
    {"bag slot beyond the bag", {"edit", "sg00.sav", "--bag", "96=1"}, 1, {"unknown bag slot '96'; use 0 to 95"}},
    {"slot edit without its item", {"edit", "sg00.sav", "--slot", "head"}, 1, {"--slot 'head' must be SLOT=ITEM"}},
    {"negative keep", {"set-slot", "sg00.sav", "head", "1", "--keep-backups", "-1"}, 1,
     {"--keep-backups '-1' must be a whole number from 0"}},

    // Failures: files, the save and values.
    {"missing game folder", {"--game", "/nonexistent/dremvale", "show", "sg00.sav"}, 1,
     {"/nonexistent/dremvale: cannot enter the game folder"}},
    {"unknown module", {"--module", "Nowhere", "show", "sg00.sav"}, 1,
     {"no module Nowhere in ", "/game/Modules (it has Empty, Trial, Vale)"}},
    {"unknown module of saves", {"--module", "Nowhere", "saves"}, 1, {"no module Nowhere in "}},
    {"unknown module of languages", {"--module", "..", "languages"}, 1, {"no module .. in "}},
    {"missing item catalogue", {"--module", "Empty", "show", "sg00.sav"}, 1, {"Modules/Empty/item_kinds1.txt"}},
    {"unknown language", {"--language", "yy", "show", "sg00.sav"}, 1,
     {"Modules/Vale/languages/yy: the module has no such language (it has broken, xx)"}},
    {"missing troop catalogue", {"--module", "Trial", "show", "sg00.sav"}, 1, {"Modules/Trial/troops.txt"}},
    {"missing save", {"show", "sg42.sav"}, 1, {"/Dremvale Savegames/Vale/sg42.sav"}},
    {"not a save", {"show", "sg09.sav", "--json"}, 1, {"sg09.sav: not a save, or one of another kind: neither the equipment slots"}},
    {"slot edit on no save", {"set-slot", "sg09.sav", "head", "1"}, 1, {"sg09.sav: not a save"}},
    {"stack edit on no save", {"set-stack", "sg09.sav", "0", "1", "5"}, 1, {"sg09.sav: not a save"}},
    {"item index beyond the catalogue", {"set-slot", "sg00.sav", "head", "5"}, 1,
     {"Modules/Vale/item_kinds1.txt: item 5 is out of the catalogue (it holds items 0 to 4)"}},
    {"negative item index", {"set-slot", "sg00.sav", "head", "-2"}, 1, {"item_kinds1.txt: item -2 is out of the catalogue"}},
    {"modifier index beyond the catalogue", {"set-slot", "sg00.sav", "head", "1", "4"}, 1,
     {"data/item_modifiers.txt: modifier 4 is out of the catalogue"}},
    {"troop index beyond the catalogue", {"set-stack", "sg00.sav", "0", "4", "5"}, 1,
     {"Modules/Vale/troops.txt: troop 4 is out of the catalogue"}},
    {"unknown item id", {"set-slot", "sg00.sav", "head", "itm_vale_crown"}, 1, {"item_kinds1.txt: no item has the id 'itm_vale_crown'"}},
    {"strict misfit", {"set-slot", "sg00.sav", "horse", "itm_nasal_helm", "--strict"}, 1,
     {kSave + ": slot 8 horse: Nasal Helm is head armour, not a horse (--strict: nothing written)"}},
    {"unknown modifier id", {"set-slot", "sg00.sav", "head", "1", "imod_shiny"}, 1, {"no modifier has the id 'imod_shiny'"}},
    {"unknown troop id", {"set-stack", "sg00.sav", "0", "trp_captive_noble", "5"}, 1, {"troops.txt: no troop has the id 'trp_captive_noble'"}},
    // A malformed number and one out of range get the same status and name the value.
    {"stack not a number", {"set-stack", "sg00.sav", "first", "1", "5"}, 1,
     {kSave + ": stack 'first' is not in the party (it holds stacks 0 to 2)"}},
    {"negative stack", {"set-stack", "sg00.sav", "-1", "1", "5"}, 1, {"stack '-1' is not in the party"}},
    {"count not a number", {"set-stack", "sg00.sav", "0", "1", "many"}, 1,
     {kSave + ": count 'many' is not a number from 1 to 500"}},
    {"count zero", {"set-stack", "sg00.sav", "0", "1", "0"}, 1, {kSave + ": count '0' is not a number from 1 to 500"}},
    {"count above 500", {"set-stack", "sg00.sav", "0", "1", "501"}, 1, {"count '501' is not a number from 1 to 500"}},
    {"huge count", {"set-stack", "sg00.sav", "0", "1", "99999999999999999999"}, 1, {"count '99999999999999999999' is not a number from 1 to 500"}},
    {"stack beyond the party", {"set-stack", "sg00.sav", "3", "1", "5"}, 1,
     {kSave + ": stack '3' is not in the party (it holds stacks 0 to 2)"}},
    {"backups of a missing save", {"backups", "sg42.sav"}, 1, {"/Dremvale Savegames/Vale/sg42.sav: no such save"}},
    {"restore with no backup", {"restore", "sg00.sav"}, 1, {kSave + ": it has no backups beside it"}},
    {"restore of a missing backup", {"restore", "sg00.sav", "sg00.sav.20990101-000000-01.bak"}, 1,
     {"/Dremvale Savegames/Vale/sg00.sav.20990101-000000-01.bak: no such backup beside "}},
    {"restore of a file that is no save", {"restore", "sg00.sav", "sg09.sav"}, 1,
     {kSave + ": the backup ", "sg09.sav is not a save"}},
    {"unreadable language file", {"--language", "broken", "set-slot", "sg00.sav", "head", "1"}, 1,
     {"Modules/Vale/languages/broken/item_kinds.csv"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DvsavErrors, ::testing::ValuesIn(kErrorCases), [](const auto& info) {
    std::string name;
    for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// A write that fails part way (here: the file size limit stops the backup copy) leaves the
// save as it was and says which file and why.
TEST(DvsavWriteFailure, AFailedWriteLeavesTheSaveUntouched)
{
    DvsavGame game;
    for (const char* command : {"set-slot", "set-stack"}) {
        std::vector<std::string> rest = std::string(command) == "set-slot"
                                            ? std::vector<std::string> {"set-slot", "sg00.sav", "head", "1"}
                                            : std::vector<std::string> {"set-stack", "sg00.sav", "0", "1", "5"};
        // A limit of one 512-byte block, far below the save; the signal is ignored so the
        // write itself fails.
        DvsavRun run = runDvsavAfter("trap '' XFSZ; ulimit -f 1", game.with(rest), game.root());
        EXPECT_FALSE(run.crashed) << command;
        EXPECT_EQ(run.exitCode, 1) << command << ": " << run.err;
        EXPECT_NE(run.err.find("sg00.sav"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(game.savePath()), game.saveBytes()) << command;
        // No temporary file is left; the backup made before the write holds the save as it is.
        for (const std::string& other : game.othersInSaveFolder()) {
            EXPECT_TRUE(other.starts_with("sg00.sav.") && other.ends_with(".bak")) << command << ": " << other;
            EXPECT_EQ(readFile(game.saveFolder() / other), game.saveBytes()) << command << ": " << other;
        }
    }
}

// Without write permission on the save folder the write is refused: dvsav runs as an
// ordinary user (root may write anywhere).
TEST(DvsavWriteFailure, AReadOnlySaveFolderIsReported)
{
    DvsavGame game;
    ASSERT_EQ(giveToOrdinaryUser(game.root()), "");
    std::filesystem::permissions(game.saveFolder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string report = asOrdinaryUser([&] {
        const DvsavRun run = runDvsav(game.with({"set-slot", "sg00.sav", "head", "1"}), game.root());
        return "exit " + std::to_string(run.exitCode) + "\n" + run.err;
    });
    std::filesystem::permissions(game.saveFolder(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(report.starts_with("exit 1\n")) << report;
    EXPECT_NE(report.find("sg00.sav"), std::string::npos) << report;
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
}

}  // namespace
}  // namespace dv::test
