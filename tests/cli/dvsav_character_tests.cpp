// Whose save it is and the character, as dvsav show prints them: the header's facts, the
// character's values with skill names from skills.txt (skills not in use left out), and the
// reason where the character is not located.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace dv::test {
namespace {

// Checks how dvsav shows and edits the player's character, with a skills file and saves written
// for the purpose. The fixture sets up the game's text files once per test; each test then calls
// writeSave with the character it wants before running a command. The save's header is the same
// every time, so a character whose level disagrees with it is one the program cannot locate. Edits
// are checked by showing the save again or by comparing its bytes from before and after.
class DvsavCharacter : public testing::Test {
protected:
    void SetUp() override
    {
        // The player's troop is a hero, as the character's flags say.
        std::string troops = "troopsfile version 2\n2\n";
        // The 16 after the player's names is the hero flag; the peasant has 0 there.
        for (const char* line : {"trp_player Player Player 16 0", "trp_vale_peasant Peasant Peasants 0 0"}) {
            troops += std::string(line) + "\n";
            // Each troop's line is followed by six more, and they must be present for the next
            // troop to start at the right line.
            for (int extra = 0; extra < 6; ++extra) troops += "0 0 0\n";
        }
        game_.writeTroops(troops);
        std::string skills = "42\n";
        // Skill 1 alone gets the flag 256, which takes it out of use, so later tests see 41 skills
        // instead of 42. The 10 is each skill's highest level, which the warning and --strict
        // tests depend on.
        for (int s = 0; s < 42; ++s)
            skills += "skl_" + std::to_string(s) + " Skill_" + std::to_string(s) + (s == 1 ? " 256" : " 0") + " 10 text\n";
        writeFile(game_.module() / "skills.txt", skills);
    }
    // Replaces the game's own sg00.sav. The header says level 7, so a character passed in has to
    // keep level 7 to be located; the default one does.
    void writeSave(const SaveBuilder::Character& character)
    {
        SaveBuilder save;
        // 36 hours are shown as 1.5 days played.
        save.header({.saveName = "Winter camp", .playerName = "Ada", .level = 7, .hours = 36.0f})
            .stacks({{1, 10}})
            .terminator(2)
            .character(character);
        writeFile(game_.savePath(), save.build());
    }
    DvsavRun run(std::vector<std::string> args) const { return runDvsav(game_.with(std::move(args)), game_.root()); }

    DvsavGame game_;
};

// The expected numbers, such as gold 1234 and strength 12, are the builder's defaults, since the
// save is made from an empty Character.
TEST_F(DvsavCharacter, ShowPrintsTheHeaderAndTheCharacter)
{
    writeSave({});
    const DvsavRun text = run({"show", "sg00.sav"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("save: Winter camp: Ada, level 7, 1.5 days played\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("character: level 7, gold 1234, experience 4500, hit points 47\n"), std::string::npos);
    EXPECT_NE(text.out.find("attributes: strength 12, agility 9, intelligence 6, charisma 8\n"), std::string::npos);
    // The name comes first and the level last, so "Skill 2 3" is skill 2 at level 3. Underscores
    // in the file's names are shown as spaces.
    EXPECT_NE(text.out.find("skills: Skill 0 1, Skill 2 3, Skill 3 0"), std::string::npos) << "skill 1 is not in use";
    EXPECT_NE(text.out.find("proficiencies: one-handed 80, two-handed 65.5"), std::string::npos);

    const DvsavRun json = run({"show", "sg00.sav", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json shown = nlohmann::json::parse(json.out);
    EXPECT_EQ(shown["header"]["player_name"], "Ada");
    EXPECT_EQ(shown["header"]["level"], 7);
    const nlohmann::json& character = shown["character"];
    EXPECT_EQ(character["gold"], 1234);
    EXPECT_EQ(character["attributes"]["charisma"], 8);
    EXPECT_EQ(character["proficiencies"]["two-handed"], 65.5);
    // Skill 1 is left out, so positions and skill numbers part from there on: entry 1 is skill 2.
    // The "index" field gives the real number.
    ASSERT_EQ(character["skills"].size(), 41u);
    EXPECT_EQ(character["skills"][1]["index"], 2);
    EXPECT_EQ(character["skills"][1]["id"], "skl_2");
    EXPECT_EQ(character["skills"][1]["level"], 3);
}

// The language file has no line for skl_3, so that skill keeps its name from skills.txt next to
// the translated ones.
TEST_F(DvsavCharacter, SkillNamesAreTranslatedLikeTheCatalogues)
{
    writeSave({});
    game_.writeLanguageFile("xx", "skills.csv", "skl_0|Commerce\nskl_2|Meneur\n");
    const DvsavRun text = run({"--language", "xx", "show", "sg00.sav"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("skills: Commerce 1, Meneur 3, Skill 3 0"), std::string::npos) << text.out;
}

// The text stands where the number of skills should be. Unlike a character that is not located,
// this makes the whole command fail.
TEST_F(DvsavCharacter, ASkillFileThatCannotBeReadIsSaid)
{
    writeSave({});
    writeFile(game_.module() / "skills.txt", "no count here\n");
    const DvsavRun shown = run({"show", "sg00.sav"});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.err.find("skills.txt"), std::string::npos) << shown.err;
}

// One value is enough to cause it: level 8 in the character against 7 in the header. The text and
// the JSON must give the same reason, and the exit code stays 0 because the rest can be shown.
TEST_F(DvsavCharacter, ACharacterThatIsNotLocatedIsShownWithItsReason)
{
    SaveBuilder::Character character;
    character.level = 8;
    writeSave(character);
    const DvsavRun text = run({"show", "sg00.sav"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("character not located: the level before the bag (8) differs from the header's (7)\n"),
              std::string::npos)
        << text.out;
    const nlohmann::json shown = nlohmann::json::parse(run({"show", "sg00.sav", "--json"}).out);
    EXPECT_TRUE(shown["character"].is_null());
    EXPECT_EQ(shown["character_missing"], "character not located: the level before the bag (8) differs from the header's (7)");
}

TEST_F(DvsavCharacter, EditSetsTheCharacterInOneWriteChangingOnlyItsFields)
{
    writeSave({});
    const std::string before = readFile(game_.savePath());
    // The options also try the ways to name a thing: an attribute with a capital letter, one skill
    // by its id and one by its number.
    const DvsavRun edited = run({"edit", "sg00.sav", "--gold", "5000", "--attribute", "Strength=30", "--skill", "skl_9=7",
                                 "--skill", "2=5", "--proficiency", "archery=250"});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_NE(edited.out.find("gold: 5000, was 1234"), std::string::npos) << edited.out;
    EXPECT_NE(edited.out.find("Skill_9: 7, was 4"), std::string::npos) << edited.out;

    const nlohmann::json character = nlohmann::json::parse(run({"show", "sg00.sav", "--json"}).out)["character"];
    EXPECT_EQ(character["gold"], 5000);
    EXPECT_EQ(character["attributes"]["strength"], 30);
    EXPECT_EQ(character["proficiencies"]["archery"], 250.0);
    const std::string after = readFile(game_.savePath());
    // Must hold before the loop, which reads both strings at the same index.
    ASSERT_EQ(after.size(), before.size());
    // Counts differing bytes. Gold goes from 0x04D2 to 0x1388, so both low bytes differ; archery
    // goes from 0x42200000 to 0x437A0000, so the upper two do. An eighth byte would mean that
    // something else was touched.
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    // Gold 1234 -> 5000 (2 bytes), strength 12 -> 30 (1), skill words (2 bytes: skills 2 and 9),
    // archery 40.0f -> 250.0f (2).
    EXPECT_EQ(changed, 7u);
}

struct CharacterRefusal {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits only.
    const char* name;
    std::vector<std::string> options;
    const char* message;
};

// Joins the fixture with a parameter, so each refusal runs on a fresh game and save of its own.
class DvsavCharacterRefusal : public DvsavCharacter, public testing::WithParamInterface<CharacterRefusal> {};

TEST_P(DvsavCharacterRefusal, IsRefusedWritingNothing)
{
    writeSave({});
    const std::string before = readFile(game_.savePath());
    std::vector<std::string> args = {"edit", "sg00.sav"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const DvsavRun refused = run(args);
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.err.find(GetParam().message), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(game_.savePath()), before);
}

// The empty first argument means no prefix, which gives names ending in
// "IsRefusedWritingNothing/GoldNegative". Limits are tried one step outside: 1001 where 1000 is
// the highest, 16 where 15 is.
INSTANTIATE_TEST_SUITE_P(
    , DvsavCharacterRefusal,
    testing::Values(
        CharacterRefusal {"GoldNegative", {"--gold", "-5"}, "gold must be a whole number from 0 to 2147483647, not -5"},
        CharacterRefusal {"AttributeTooHigh", {"--attribute", "agility=1001"}, "agility must be a whole number from 0 to 1000"},
        CharacterRefusal {"UnknownAttribute", {"--attribute", "luck=3"}, "no attribute 'luck'"},
        CharacterRefusal {"SkillNotInUse", {"--skill", "skl_1=3"}, "no skill in use is 'skl_1'"},
        CharacterRefusal {"SkillAboveFifteen", {"--skill", "skl_0=16"}, "skill 0 must be a whole number from 0 to 15"},
        CharacterRefusal {"AboveMaxLevelUnderStrict", {"--skill", "skl_0=12", "--strict"},
                          "Skill_0 12 is above the skill's highest level, 10 (--strict: nothing written)"},
        CharacterRefusal {"ProficiencyNotANumber", {"--proficiency", "archery=lots"}, "archery 'lots' is not a number"}),
    [](const testing::TestParamInfo<CharacterRefusal>& info) { return std::string(info.param.name); });

// Level 12 is above the 10 from skills.txt but within the 15 that a skill can be set to, so it
// brings a warning and exit code 0. The same edit with --strict is among the refusals above.
TEST_F(DvsavCharacter, AboveTheMaxLevelIsWarnedOfAndWritten)
{
    writeSave({});
    const DvsavRun edited = run({"edit", "sg00.sav", "--skill", "skl_0=12"});
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_NE(edited.err.find("dvsav: warning: --skill skl_0=12: "), std::string::npos) << edited.err;
}

// Goes the full round: show's JSON is changed in three places, handed back through --from, and the
// save is shown again. The document keeps its other entries, so edit has to accept everything that
// show writes.
TEST_F(DvsavCharacter, EditFromAChangedShowJson)
{
    writeSave({});
    nlohmann::json shown = nlohmann::json::parse(run({"show", "sg00.sav", "--json"}).out);
    shown["character"]["gold"] = 77;
    shown["character"]["attributes"]["charisma"] = 19;
    shown["character"]["skills"][1]["level"] = 9;  // skill 2
    writeFile(game_.root() / "s.json", shown.dump());
    const DvsavRun edited = run({"edit", "sg00.sav", "--from", (game_.root() / "s.json").string()});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    const nlohmann::json character = nlohmann::json::parse(run({"show", "sg00.sav", "--json"}).out)["character"];
    EXPECT_EQ(character["gold"], 77);
    EXPECT_EQ(character["attributes"]["charisma"], 19);
    EXPECT_EQ(character["skills"][1]["level"], 9);
}

// The same mismatch of levels that show merely reports stops an edit, with exit code 1 and the
// same reason in the error text.
TEST_F(DvsavCharacter, ACharacterNotLocatedRefusesItsEdits)
{
    SaveBuilder::Character character;
    character.level = 8;
    writeSave(character);
    const DvsavRun refused = run({"edit", "sg00.sav", "--gold", "5"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("character not located: the level before the bag (8) differs"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace dv::test
