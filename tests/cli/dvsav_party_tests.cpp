// The party as dvsav shows it: the stacks its record stores (not a walk into what follows),
// each stack's wounded, prisoners marked, heroes known, and a hero put twice over warned of,
// or refused under --strict.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace dv::test {
namespace {

// The module's troops with the player and a lord as heroes (flag 0x10).
std::string troopsWithHeroes()
{
    // The 5 has to match the number of entries below. An entry's position is its troop number:
    // player 0, peasant 1, archer 2, knight 3, lord 4; the stacks and the expected output use
    // these numbers.
    std::string text = "troopsfile version 2\n5\n";
    // The fourth field holds the flags. The player's 136314896 is 0x8200010, so the hero flag is
    // one bit among others, while the lord's 16 is that bit alone.
    const char* lines[] = {"trp_player Player Player 136314896 0", "trp_vale_peasant Peasant Peasants 0 0",
                           "trp_vale_archer Vale_Archer Vale_Archers 0 0", "trp_vale_knight Vale_Knight Vale_Knights 0 0",
                           "trp_lord_ulm Lord_Ulm Lord_Ulm 16 0"};
    for (const char* line : lines) {
        text += std::string(line) + "\n";
        // Six more lines follow each entry's first, making seven lines per troop.
        for (int extra = 0; extra < 6; ++extra) text += "0 0 0\n";
    }
    return text;
}

// A party as a real save keeps it: the record with its count, members (one of them wounded,
// the lord among them), then prisoners of a troop that is also a member, then a float 0.0,
// which read as a troop is the player, and what looks like two more stacks.
std::string realPartySave()
{
    std::string after;
    for (uint32_t word : {0u, 2u, 0u, 0u, 1u, 7u, 0u, 0u}) {
        // Low byte first, so the word 7 becomes 07 00 00 00.
        for (int b = 0; b < 4; ++b) after.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
    }
    SaveBuilder builder;
    // Tests address these stacks by position. Troop 2 stands at 1 as a member and at 3 as
    // prisoners, told apart by the second argument, 1, and not by the troop.
    builder.partyRecord()
        .stacks({{3, 40, SaveBuilder::woundedAndFlags(3)},
                 {2, 12, SaveBuilder::woundedAndFlags(0)},
                 {4, 1, SaveBuilder::woundedAndFlags(0)},
                 {2, 6, SaveBuilder::woundedAndFlags(2, 1)}})
        .terminator(0)
        .afterParty(after);
    return builder.build();
}

class DvsavParty : public testing::Test {
protected:
    // Replaces the troops and the save for each test, so an edit made by one test never reaches
    // another.
    void SetUp() override
    {
        game_.writeTroops(troopsWithHeroes());
        saved_ = realPartySave();
        game_.writeSave("sg00.sav", saved_);
    }
    DvsavRun run(std::vector<std::string> args) const { return runDvsav(game_.with(std::move(args)), game_.root()); }

    DvsavGame game_;
    // The bytes as first written, kept to tell whether a run changed the file.
    std::string saved_;
};

TEST_F(DvsavParty, ShowListsTheStoredStacksWithWoundedAndPrisoners)
{
    const DvsavRun shown = run({"show", "sg00.sav"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("party: 4 stacks\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("stack 0: Vale Knight*40, 3 wounded (troop 3)\n"), std::string::npos) << shown.out;
    // With no wounded the count is followed directly by the troop, and the line break right after
    // it shows that members carry no prisoner mark.
    EXPECT_NE(shown.out.find("stack 1: Vale Archer*12 (troop 2)\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("stack 3: Vale Archer*6, 2 wounded (troop 2)  [prisoners]\n"), std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find("stack 4"), std::string::npos) << "the walk would run on into the float after the party";
}

TEST_F(DvsavParty, ShowJsonGivesTheBoundAndEachStacksWoundedPrisonerAndHero)
{
    const DvsavRun shown = run({"show", "sg00.sav", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const nlohmann::json document = nlohmann::json::parse(shown.out);
    EXPECT_EQ(document["party_bound"], "stored");
    const nlohmann::json& party = document["party"];
    // Stops here on a wrong size, because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(party.size(), 4u);
    EXPECT_EQ(party[0]["wounded"], 3);
    EXPECT_EQ(party[0]["prisoner"], false);
    EXPECT_EQ(party[2]["hero"], true);
    // JSON keeps the underscore of the troops file, while the text output shows a space.
    EXPECT_EQ(party[2]["troop_name"], "Lord_Ulm");
    EXPECT_EQ(party[3]["prisoner"], true);
    EXPECT_EQ(party[3]["wounded"], 2);
    EXPECT_EQ(party[3]["hero"], false);

    const DvsavRun troops = run({"catalogue", "troops", "--json"});
    ASSERT_EQ(troops.exitCode, 0) << troops.err;
    const nlohmann::json listed = nlohmann::json::parse(troops.out);
    // The player's flags have further bits set, so this fails if the flags are compared with 0x10
    // as a whole.
    EXPECT_EQ(listed[0]["hero"], true);
    EXPECT_EQ(listed[1]["hero"], false);
    EXPECT_EQ(listed[4]["hero"], true);
}

TEST_F(DvsavParty, ASaveWithoutThePartysRecordIsWalked)
{
    // Overwrites the save from SetUp with the game's own, so the bound can no longer come from a
    // stored count.
    game_.writeSave("sg00.sav", game_.saveBytes());
    const DvsavRun shown = run({"show", "sg00.sav", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(nlohmann::json::parse(shown.out)["party_bound"], "walk");
}

struct HeroCase {
    const char* name;
    // Must not be empty: the first word is the command, and the save's name is inserted after it.
    std::vector<std::string> edit;  // after "SAVE"
    const char* warning;
};

// The fixture supplies the game and save, the interface the parameter; TEST_P needs both.
class DvsavHero : public DvsavParty, public testing::WithParamInterface<HeroCase> {};

TEST_P(DvsavHero, IsWarnedOfAndRefusedUnderStrict)
{
    const HeroCase& c = GetParam();
    // For the first case this builds: set-stack sg00.sav 1 trp_lord_ulm 5 --strict.
    std::vector<std::string> strict = {c.edit.front(), "sg00.sav"};
    strict.insert(strict.end(), c.edit.begin() + 1, c.edit.end());
    strict.push_back("--strict");
    const DvsavRun refused = run(strict);
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.err.find(c.warning), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--strict: nothing written"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(game_.savePath()), saved_);

    // The same edit without --strict. It runs second because it changes the save, while the
    // refused run must leave it untouched for this one.
    std::vector<std::string> plain = {c.edit.front(), "sg00.sav"};
    plain.insert(plain.end(), c.edit.begin() + 1, c.edit.end());
    const DvsavRun warned = run(plain);
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find("dvsav: warning: "), std::string::npos) << warned.err;
    EXPECT_NE(warned.err.find(c.warning), std::string::npos) << warned.err;
    EXPECT_NE(readFile(game_.savePath()), saved_);
}

// The lord already stands in stack 2, so putting one of him in stack 0 is doubtful despite the
// valid count. The cases also name a troop both by number and by id, and reach the check through
// both commands.
INSTANTIATE_TEST_SUITE_P(
    , DvsavHero,
    testing::Values(HeroCase {"AStackOfMoreThanOne", {"set-stack", "1", "trp_lord_ulm", "5"},
                              "stack 1: Lord Ulm is a hero, one person: a stack holds 1 of them, not 5"},
                    HeroCase {"TwiceInTheParty", {"set-stack", "0", "4", "1"},
                              "stack 0: Lord Ulm is a hero and stands in the party already (stack 2)"},
                    HeroCase {"ThroughEdit", {"edit", "--stack", "1=trp_player:2"},
                              "stack 1: Player is a hero, one person: a stack holds 1 of them, not 2"}),
    [](const testing::TestParamInfo<HeroCase>& info) { return std::string(info.param.name); });

TEST_F(DvsavParty, AHeroAloneInItsStackIsNoDoubt)
{
    // Stack 2 already holds the lord, so the edited stack must not count as a second place where
    // he stands.
    const DvsavRun edited = run({"set-stack", "sg00.sav", "2", "trp_lord_ulm", "1", "--strict"});
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(edited.err, "");
}

}  // namespace
}  // namespace dv::test
