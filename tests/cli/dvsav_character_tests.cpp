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

class DvsavCharacter : public testing::Test {
protected:
    void SetUp() override
    {
        // The player's troop is a hero, as the character's flags say.
        std::string troops = "troopsfile version 2\n2\n";
        for (const char* line : {"trp_player Player Player 16 0", "trp_vale_peasant Peasant Peasants 0 0"}) {
            troops += std::string(line) + "\n";
            for (int extra = 0; extra < 6; ++extra) troops += "0 0 0\n";
        }
        game_.writeTroops(troops);
        std::string skills = "42\n";
        for (int s = 0; s < 42; ++s)
            skills += "skl_" + std::to_string(s) + " Skill_" + std::to_string(s) + (s == 1 ? " 256" : " 0") + " 10 text\n";
        writeFile(game_.module() / "skills.txt", skills);
    }
    void writeSave(const SaveBuilder::Character& character)
    {
        SaveBuilder save;
        save.header({.saveName = "Winter camp", .playerName = "Ada", .level = 7, .hours = 36.0f})
            .stacks({{1, 10}})
            .terminator(2)
            .character(character);
        writeFile(game_.savePath(), save.build());
    }
    DvsavRun run(std::vector<std::string> args) const { return runDvsav(game_.with(std::move(args)), game_.root()); }

    DvsavGame game_;
};

TEST_F(DvsavCharacter, ShowPrintsTheHeaderAndTheCharacter)
{
    writeSave({});
    const DvsavRun text = run({"show", "sg00.sav"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("save: Winter camp: Ada, level 7, 1.5 days played\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("character: level 7, gold 1234, experience 4500, hit points 47\n"), std::string::npos);
    EXPECT_NE(text.out.find("attributes: strength 12, agility 9, intelligence 6, charisma 8\n"), std::string::npos);
    EXPECT_NE(text.out.find("skills: Skill_0 1, Skill_2 3, Skill_3 0"), std::string::npos) << "skill 1 is not in use";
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
    ASSERT_EQ(character["skills"].size(), 41u);
    EXPECT_EQ(character["skills"][1]["index"], 2);
    EXPECT_EQ(character["skills"][1]["id"], "skl_2");
    EXPECT_EQ(character["skills"][1]["level"], 3);
}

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

}  // namespace
}  // namespace dv::test
