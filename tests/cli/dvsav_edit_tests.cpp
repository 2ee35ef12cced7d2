// dvsav edit: several slot and stack edits, or a JSON document in the shape show --json
// prints, applied all or nothing with one backup and one write; an edit that changes no byte
// writes nothing. Also what dvsav prints: the locale's character set, a missing language, a
// missing documents folder.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dv::test {
namespace {

// The four edits mix both ways of passing an option, apart or joined by "=". In --stack=0=3:500
// the first "=" ends the option's name and the second parts stack 0 from troop 3 and count 500.
TEST(DvsavEdit, ABatchWritesOnceWithOneBackup)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"edit", "sg00.sav", "--slot", "horse=itm_courser:imod_fine", "--slot=HEAD=NONE",
                                       "--stack", "2=trp_vale_peasant:40", "--stack=0=3:500"}),
                            game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // withSlot() gives the file after one edit; the other three are patched into that copy, so the
    // result is the file with all four applied.
    std::string expected = game.withSlot(8, 3, 2);
    const size_t head = *game.layout().equipStart + 4 * 8;
    // NONE empties the head slot: item -1, with bytes 4, 5 and 7 cleared and byte 6 left alone.
    putLe32(expected, head, -1);
    expected[head + 4] = 0;
    expected[head + 5] = 0;
    expected[head + 7] = 0;
    const size_t party = *game.layout().partyStart;
    // A stack's record is 16 bytes long with the troop at 0 and the count at 4. Stack 2 thus has
    // its troop at party + 32 and its count at party + 36.
    putLe32(expected, party + 2 * 16, 1);
    putLe32(expected, party + 2 * 16 + 4, 40);
    putLe32(expected, party, 3);
    putLe32(expected, party + 4, 500);
    EXPECT_EQ(readFile(game.savePath()), expected);

    const std::vector<std::string> others = game.othersInSaveFolder();
    ASSERT_EQ(others.size(), 1u) << "one backup for the batch";
    EXPECT_EQ(readFile(game.saveFolder() / others[0]), game.saveBytes());
    // The report names the slot's old content too, which has to be taken before the edit is
    // applied.
    EXPECT_NE(run.out.find("slot 8 horse: Fine Courser (item 3, modifier 2), was (empty)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("stack 0: Vale Knight*500"), std::string::npos) << run.out;
}

TEST(DvsavEdit, OneBadEditMeansNothingIsWritten)
{
    struct Case {
        std::vector<std::string> edits;
        std::string message;  // names the edit that failed
    };
    // The faulty edit comes second each time, so a program that wrote edits one by one would
    // already have changed the file. The faults are an item the catalogue lacks, a count above 500
    // and a stack beyond the three there are.
    const Case cases[] = {
        {{"--slot", "head=itm_nasal_helm", "--slot", "body=itm_vale_crown"}, "--slot body=itm_vale_crown: "},
        {{"--slot", "head=itm_nasal_helm", "--stack", "1=trp_vale_peasant:501"}, "--stack 1=trp_vale_peasant:501: "},
        {{"--stack", "0=trp_vale_peasant:5", "--stack", "7=trp_vale_peasant:5"}, "--stack 7=trp_vale_peasant:5: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DvsavGame game;
        std::vector<std::string> args = {"edit", "sg00.sav"};
        args.insert(args.end(), c.edits.begin(), c.edits.end());
        DvsavRun run = runDvsav(game.with(args), game.root());
        EXPECT_EQ(run.exitCode, 1);
        // rfind() with position 0 can match only at the start, so this asks that the message
        // begins with the edit as it was typed.
        EXPECT_EQ(run.err.rfind("dvsav: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
        // Even the backup must not be made, so all edits have to be checked before the first file
        // is touched.
        EXPECT_TRUE(game.othersInSaveFolder().empty());
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST(DvsavEdit, AnEditThatChangesNoByteWritesNothing)
{
    DvsavGame game;
    // Slot 8 is empty with modifier 0 already; set-slot empties it again.
    for (const std::vector<std::string>& command :
         {std::vector<std::string> {"set-slot", "sg00.sav", "horse", "none"},
          std::vector<std::string> {"edit", "sg00.sav", "--stack", "1=trp_vale_archer:20"}}) {
        DvsavRun run = runDvsav(game.with(command), game.root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("no byte changed; nothing written"), std::string::npos) << run.out;
    }
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
    // front() is evaluated only when the check fails, and then the list has an entry; on an empty
    // list it would be undefined.
    EXPECT_TRUE(game.othersInSaveFolder().empty()) << game.othersInSaveFolder().front();
}

TEST(DvsavEdit, ShowJsonChangedAndAppliedWithFrom)
{
    DvsavGame game;
    DvsavRun shown = runDvsav(game.with({"show", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // This copy is changed step by step below, so each later document still carries the earlier
    // changes.
    nlohmann::json document = nlohmann::json::parse(shown.out);

    // Unchanged, the document is no edit at all.
    writeFile(game.root() / "same.json", document.dump());
    // The document also holds weapon2's item 101 and head's modifier -56, which the catalogues
    // lack. Values equal to those in the save have to pass, or no such save could go through show
    // and edit.
    DvsavRun same = runDvsav(game.with({"edit", "sg00.sav", "--from", "same.json"}), game.root());
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());

    // Only the numbers change, while item_name and shown_name still describe an empty slot. The
    // edit therefore goes by the numbers and not by the names beside them.
    document["slots"][8]["item"] = 3;
    document["slots"][8]["modifier"] = 2;
    document["party"][1]["count"] = 33;
    writeFile(game.root() / "changed.json", document.dump(2));
    DvsavRun changed = runDvsav(game.with({"edit", "sg00.sav", "--from", "changed.json"}), game.root());
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    std::string expected = game.withSlot(8, 3, 2);
    // Stack 1 starts at 16 and its count lies 4 further on, so 33 goes to partyStart + 20.
    putLe32(expected, *game.layout().partyStart + 16 + 4, 33);
    EXPECT_EQ(readFile(game.savePath()), expected);
    // One backup for two runs: the unchanged document made none.
    EXPECT_EQ(game.othersInSaveFolder().size(), 1u);

    // A document naming a troop the module lacks changes nothing and says where.
    document["party"][0]["troop"] = 9;
    writeFile(game.root() / "bad.json", document.dump());
    DvsavRun bad = runDvsav(game.with({"edit", "sg00.sav", "--from", "bad.json"}), game.root());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("bad.json: party[0]: "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("troop 9 is out of the catalogue"), std::string::npos) << bad.err;
    // Compared with the state after the good edit, not with the original, since that edit stays in
    // force.
    EXPECT_EQ(readFile(game.savePath()), expected);

    // Cut off in the middle of an array, so it cannot be parsed, and the message names the file
    // instead of an entry in it.
    writeFile(game.root() / "broken.json", "{\"slots\": [");
    DvsavRun broken = runDvsav(game.with({"edit", "sg00.sav", "--from", "broken.json"}), game.root());
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("broken.json: not a JSON object"), std::string::npos) << broken.err;
}

TEST(DvsavText, OutputIsInTheLocalesSetWhateverTheGameFilesSet)
{
    DvsavGame game;
    // A CP936 language file: "剑" is BD A3 there.
    std::filesystem::create_directories(game.module() / "languages" / "zh");
    // All three files of the language are supplied, because a missing one would be reported on
    // standard error. Each line is an id, a bar and the name in CP936 bytes.
    writeFile(game.module() / "languages" / "zh" / "item_kinds.csv", "itm_long_sword|\xBD\xA3\n");
    writeFile(game.module() / "languages" / "zh" / "item_modifiers.csv", "imod_rusty|\xD0\xE2\n");
    writeFile(game.module() / "languages" / "zh" / "troops.csv", "trp_vale_archer|\xB9\xAD\n");
    DvsavRun gbk = runDvsav(game.with({"--codepage", "CP936", "--language", "zh", "catalogue", "items"}), game.root());
    ASSERT_EQ(gbk.exitCode, 0) << gbk.err;
    // Under LC_ALL=C.UTF-8 the terminal gets UTF-8: U+5251 is E5 89 91.
    EXPECT_NE(gbk.out.find("1\titm_long_sword\t\xE5\x89\x91\n"), std::string::npos) << gbk.out;

    // Without --codepage the game files are read in the locale's set, so the names go out
    // byte for byte.
    DvsavRun plain = runDvsav(game.with({"--language", "zh", "catalogue", "items"}), game.root());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // BD cannot begin a character in UTF-8, so these bytes are no valid text in the locale's set,
    // yet they are passed on and not replaced.
    EXPECT_NE(plain.out.find("1\titm_long_sword\t\xBD\xA3\n"), std::string::npos) << plain.out;
}

TEST(DvsavText, ALanguageTheModuleLacksFailsNamingTheOnesItHas)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"--language", "de", "catalogue", "items"}), game.root());
    EXPECT_EQ(run.exitCode, 1);
    // The message lists the languages found in the module. A language folder that is absent is an
    // error, while a single file absent from it is only reported.
    EXPECT_NE(run.err.find("Modules/Vale/languages/de: the module has no such language (it has xx)"), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(DvsavText, ALanguageThatTranslatesNothingIsNoted)
{
    DvsavGame game;
    // This replaces the language's modifier file with one whose only id matches no entry. The file
    // can be read, so the note is about the lack of any match.
    writeFile(game.module() / "languages" / "xx" / "item_modifiers.csv", "imod_unknown|Nothing\n");
    DvsavRun run = runDvsav(game.with({"--language", "xx", "catalogue", "modifiers"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("language xx translated no modifier name"), std::string::npos) << run.err;
    // The other catalogues are still translated, so the note must be confined to modifiers.
    EXPECT_EQ(run.err.find("translated no item name"), std::string::npos) << run.err;
}

TEST(DvsavText, NoDocumentsFolderSaysWhereItLookedAndWhatToDo)
{
    DvsavGame game;
    // Serves as an empty home and has to exist until the run is over, since its path is also part
    // of the expected message.
    TempFolder home;
    // No --documents, no Wine prefix, an empty home: nothing names the documents folder.
    DvsavRun run = runDvsavAfter("export HOME='" + home.path().string() + "'; unset XDG_CONFIG_HOME WINEPREFIX",
                                 {"--game", game.game().string(), "--module", "Vale", "show", "sg00.sav"}, game.root());
    // The variables are set in the shell before dvsav starts, so the folders of whoever runs the
    // tests cannot be picked up.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no documents folder was found (looked at XDG_DOCUMENTS_DIR in " + home.path().string() +
                           "/.config/user-dirs.dirs"),
              std::string::npos)
        << run.err;
    // The message also has to name the option by which the user can give the folder directly.
    EXPECT_NE(run.err.find("--documents DIR"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace dv::test
