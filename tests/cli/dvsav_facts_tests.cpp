// What dvsav says about items beyond their names: the facts of the item and modifier files in
// the catalogue's JSON, the --kind and --find filters, the marks show puts on a slot whose
// item does not fit it or whose modifier its item does not take, and the warning (or, with
// --strict, the refusal) when an edit puts one there.
#include "support/dvsav_game.h"
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dv::test {
namespace {

using Json = nlohmann::json;

// Parsing with exceptions turned off gives a discarded value for bad input, so the failure is
// recorded together with the output that caused it. The caller then gets a null Json, whose size
// is 0 and which loops zero times. A test that calls at() on the result must therefore assert the
// size first.
Json parsedOutput(const DvsavRun& run)
{
    Json doc = Json::parse(run.out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "not JSON:\n" << run.out;
    return doc.is_discarded() ? Json() : doc;
}

TEST(DvsavCatalogueFacts, ItemJsonCarriesWhatTheItemFileSays)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"catalogue", "items", "--json"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json items = parsedOutput(run);
    // Must be an ASSERT: the at() calls below throw for an index past the end. Items 1, 2 and 3
    // are the sword, helm and courser, while 0 and 4 are lines without facts.
    ASSERT_EQ(items.size(), 5u);

    const Json& sword = items.at(1);
    EXPECT_EQ(sword.at("kind"), "one_handed");
    EXPECT_EQ(sword.at("price"), 380);
    EXPECT_DOUBLE_EQ(sword.at("weight").get<double>(), 1.5);
    // Index 2 (Fine) is absent, and the show and --strict tests below rely on that for "Long Sword
    // does not take the modifier Fine".
    EXPECT_EQ(sword.at("modifiers"), Json::array({0, 1, 3}));
    // The value is 2^40 + 15, so a reader that kept only 32 bits would yield 15. It has to be
    // fetched as uint64_t for the same reason.
    EXPECT_EQ(sword.at("capabilities").get<uint64_t>(), 1099511627791u);  // above 32 bits
    EXPECT_EQ(sword.at("flags"), 2);
    EXPECT_EQ(sword.at("difficulty"), 9);
    EXPECT_EQ(sword.at("speed_rating"), 99);
    EXPECT_EQ(sword.at("weapon_length"), 95);
    EXPECT_EQ(sword.at("thrust_damage"), (Json {{"amount", 21}, {"kind", "pierce"}}));  // 277 = 21 + (1 << 8)
    EXPECT_EQ(sword.at("swing_damage"), (Json {{"amount", 29}, {"kind", "cut"}}));
    // Its file holds 0 as hit points; a weapon has none, nor a horse's speed.
    for (const char* key : {"hit_points", "speed", "manoeuvre", "charge"}) EXPECT_TRUE(sword.at(key).is_null()) << key;

    const Json& helm = items.at(2);
    EXPECT_EQ(helm.at("kind"), "head_armor");
    EXPECT_EQ(helm.at("head_armor"), 28);
    EXPECT_EQ(helm.at("modifiers"), Json::array({0, 1}));

    // Fields that have no meaning for a helm must be null and not 0, so that a reader of the JSON
    // can tell "does not apply" from a real zero.
    for (const char* key : {"hit_points", "thrust_damage", "swing_damage", "speed"}) EXPECT_TRUE(helm.at(key).is_null()) << key;

    // A horse: speed, manoeuvre and charge from the fields the file keeps them in; the
    // weapon and shield fields those numbers share, and its hit points field, are null.
    const Json& courser = items.at(3);
    EXPECT_EQ(courser.at("kind"), "horse");
    EXPECT_EQ(courser.at("speed"), 50);
    EXPECT_EQ(courser.at("manoeuvre"), 44);
    EXPECT_EQ(courser.at("charge"), 16);
    for (const char* key : {"speed_rating", "missile_speed", "thrust_damage", "swing_damage", "hit_points"})
        EXPECT_TRUE(courser.at(key).is_null()) << key;
    // The courser takes Fine (2) but not Rusty (1). The warning test below needs the second half,
    // and the test of what fits needs the first.
    EXPECT_EQ(courser.at("modifiers"), Json::array({0, 2}));

    // Lines without facts have the same keys, each null; ids and names as ever.
    for (int index : {0, 4}) {
        const Json& unknown = items.at(index);
        // Equal sizes, together with the contains() check on each of the sword's keys, prove that
        // the two key sets are the same, with nothing missing and nothing extra.
        EXPECT_EQ(unknown.size(), sword.size()) << index;
        for (const auto& [key, value] : sword.items()) {
            ASSERT_TRUE(unknown.contains(key)) << index << " " << key;
            // These four identify the entry and are filled in even when the line gives no facts,
            // so they are left out of the null check.
            if (key != "index" && key != "id" && key != "name" && key != "shown_name") {
                EXPECT_TRUE(unknown.at(key).is_null()) << index << " " << key;
            }
        }
    }
    EXPECT_EQ(items.at(4).at("name"), "Hunting_Bow");
    EXPECT_EQ(items.at(4).at("shown_name"), "Hunting Bow");
}

TEST(DvsavCatalogueFacts, ModifierJsonCarriesPriceFactorRarityAndTheShownName)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"catalogue", "modifiers", "--json"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json modifiers = parsedOutput(run);
    ASSERT_EQ(modifiers.size(), 4u);
    struct Case {
        int index;
        const char* name;
        const char* shownName;
        // Json and not double, so that nullptr in the table can stand for the JSON null expected
        // when the file gives no number.
        Json priceFactor;
        Json rarity;
    };
    const Case cases[] = {
        {0, "%s", "plain", 1.0, 1.0},
        {1, "Rusty_%s", "Rusty", 0.55, 1.0},
        {2, "Fine_%s", "Fine", 1.4, 0.6},
        {3, "Heavy_%s", "Heavy", nullptr, nullptr},  // the line gives no numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const Json& modifier = modifiers.at(c.index);
        EXPECT_EQ(modifier.at("name"), c.name);  // raw, as the file has it
        EXPECT_EQ(modifier.at("shown_name"), c.shownName);
        // Compared exactly, without a tolerance: a decimal such as 0.55 reads back as the same
        // double as the literal in the table.
        EXPECT_EQ(modifier.at("price_factor"), c.priceFactor);
        EXPECT_EQ(modifier.at("rarity"), c.rarity);
    }
}

// The index of every entry a listing printed, text or JSON.
std::vector<int> listedIndexes(const DvsavRun& run, bool json)
{
    std::vector<int> indexes;
    if (json) {
        for (const Json& entry : parsedOutput(run)) indexes.push_back(entry.at("index").get<int>());
        return indexes;
    }
    // Each text line starts with the index and a tab. For "1\t...\n" the substring up to the tab
    // is "1", and the search for the newline then moves to the next line. After the last newline
    // `at` equals the size and the loop ends, and empty output gives an empty list.
    size_t at = 0;
    while (at < run.out.size()) {
        indexes.push_back(std::stoi(run.out.substr(at, run.out.find('\t', at) - at)));
        at = run.out.find('\n', at) + 1;
    }
    return indexes;
}

TEST(DvsavCatalogueFilter, KindAndFindKeepTheEntriesUnderTheirOwnIndexes)
{
    DvsavGame game;
    // A CP936 language file for the --codepage case: "剑" is BD A3 there.
    game.writeLanguageFile("zh", "item_kinds.csv", "itm_courser|\xBD\xA3\n");
    struct Case {
        std::vector<std::string> args;
        // Indexes in the whole catalogue, not positions in the filtered listing: an edit command
        // takes these numbers, so filtering must not renumber the entries.
        std::vector<int> indexes;
    };
    // Kinds and search text are matched without regard to ASCII case. Where both filters are given
    // an entry must pass both: "o" also occurs in Long Sword, so the result {3} with --kind horses
    // shows that neither filter replaces the other. A filter that matches nothing is still a
    // success with an empty listing.
    const Case cases[] = {
        {{"catalogue", "items", "--kind", "weapons"}, {1}},
        {{"catalogue", "items", "--kind", "ARMOR"}, {2}},
        {{"catalogue", "items", "--kind=armour"}, {2}},
        {{"catalogue", "items", "--kind", "head_armor"}, {2}},
        {{"catalogue", "items", "--kind", "body_armor"}, {}},
        {{"catalogue", "items", "--kind", "horses"}, {3}},
        {{"catalogue", "items", "--kind", "Horse"}, {3}},
        {{"catalogue", "items", "--kind", "goods"}, {}},
        {{"catalogue", "items", "--kind", "unknown"}, {0, 4}},  // no facts: kind unknown
        {{"catalogue", "items", "--find", "SWORD"}, {1}},
        {{"catalogue", "items", "--find", "itm_n"}, {0, 2}},  // ids too
        {{"catalogue", "items", "--find", "o", "--kind", "horses"}, {3}},
        {{"catalogue", "items", "--find", "nothing like it"}, {}},
        {{"catalogue", "modifiers", "--find", "rUsT"}, {1}},
        {{"catalogue", "modifiers", "--find", "%s"}, {0, 1, 2, 3}},
        {{"catalogue", "troops", "--find", "vale_"}, {1, 2, 3}},
        {{"catalogue", "troops", "--find", "KNIGHT"}, {3}},
        // Translated names, non-ASCII bytes matched as they are.
        {{"--language", "xx", "catalogue", "items", "--find", "p\xC3\xA9" "e \"LONGUE"}, {1}},
        {{"--language", "xx", "catalogue", "troops", "--find", "\xC2\xAB" "elfe"}, {2}},
        // Typed in the locale's set (UTF-8 here), compared in the game files' set.
        {{"--codepage", "CP936", "--language", "zh", "catalogue", "items", "--find", "\xE5\x89\x91"}, {3}},
    };
    for (const Case& c : cases) {
        // Both output forms must list the same entries, so each case runs twice against one table
        // row. The commands only read, which lets all the cases share one game.
        for (bool json : {false, true}) {
            std::vector<std::string> args = c.args;
            if (json) args.push_back("--json");
            std::string shown;
            for (const std::string& arg : args) shown += arg + " ";
            SCOPED_TRACE(shown);
            DvsavRun run = runDvsav(game.with(args), game.root());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(listedIndexes(run, json), c.indexes) << run.out;
        }
    }
}

TEST(DvsavShowMarks, TextShowsNamesAsTheGameDoesAndMarksWhatDoesNotFit)
{
    DvsavGame game;
    DvsavRun run = runDvsav(game.with({"show", "sg00.sav"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each fragment ends with its newline, so a slot expected without a mark fails if one is
    // appended. Slot 1 shows that an item outside the catalogue, having no facts, gets no mark
    // even with an unknown modifier. In slot 4 the item is known, so its unknown modifier -56 is
    // marked.
    const char* const lines[] = {
        "slot 0 weapon1: Rusty Long Sword (item 1, modifier 1)\n",
        "slot 1 weapon2: ????imod33 ????item101 (item 101, modifier 33)\n",
        "slot 2 weapon3: Fine Long Sword (item 1, modifier 2)  "
        "[modifier does not fit: Long Sword does not take the modifier Fine]\n",
        "slot 4 head: ????imod-56 Nasal Helm (item 2, modifier -56)  "
        "[modifier does not fit: Nasal Helm does not take the modifier -56]\n",
        "slot 5 body: Fine Courser (item 3, modifier 2)  [does not fit: Courser is a horse, not body armour]\n",
        "slot 8 horse: (empty)\n",
    };
    for (const char* line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST(DvsavSlotJudgement, AMisfitIsWrittenWithAWarningOrRefusedWhenStrict)
{
    DvsavGame game;
    const std::string save = game.savePath().string();
    // One edit with two misfits, the item in the slot and the modifier on the item, gives a single
    // sentence with the parts joined by "; ". The refusal and the warning must both use this same
    // wording.
    const std::string sentence = save + ": slot 4 head: Courser is a horse, not head armour; "
                                        "Courser does not take the modifier Rusty";

    // The strict run comes first because it must leave the save alone; the second run then starts
    // from the original bytes and can still report the old helm.
    DvsavRun strict = runDvsav(game.with({"set-slot", "sg00.sav", "head", "itm_courser", "imod_rusty", "--strict"}),
                               game.root());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.err, "dvsav: " + sentence + " (--strict: nothing written)\n");
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
    EXPECT_TRUE(game.othersInSaveFolder().empty());

    DvsavRun warned = runDvsav(game.with({"set-slot", "sg00.sav", "head", "itm_courser", "imod_rusty"}), game.root());
    ASSERT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_EQ(warned.err, "dvsav: warning: " + sentence + "\n");
    // Slot 4, item 3, modifier 1. Comparing the whole file also proves that no byte outside the
    // slot's expected change was touched.
    EXPECT_EQ(readFile(game.savePath()), game.withSlot(4, 3, 1));
    EXPECT_NE(warned.out.find("slot 4 head: Rusty Courser (item 3, modifier 1), was ????imod-56 Nasal Helm"),
              std::string::npos)
        << warned.out;
}

TEST(DvsavSlotJudgement, WhatFitsOrIsUnknownIsWrittenWithoutAWordEvenWhenStrict)
{
    struct Case {
        std::vector<std::string> edit;  // after "set-slot sg00.sav"
        // The slot number that the name in `edit` stands for: weapon4 is 3, head is 4 and horse is
        // 8.
        int k;
        // Signed because an empty slot is stored as -1, which is what the item "none" must write.
        // The modifier given with it is still stored.
        int32_t item;
        uint8_t modifier;
    };
    const Case cases[] = {
        {{"head", "itm_nasal_helm", "imod_rusty"}, 4, 2, 1},
        {{"horse", "itm_courser", "imod_fine"}, 8, 3, 2},
        {{"weapon4", "itm_long_sword", "imod_heavy"}, 3, 1, 3},
        {{"head", "itm_hunting_bow", "imod_fine"}, 4, 4, 2},  // facts unknown
        {{"head", "none", "imod_fine"}, 4, -1, 2},            // an empty slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit[0] + " " + c.edit[1]);
        // A new game for each case, since the expected bytes hold one edit only and a save changed
        // by an earlier case would not match them.
        DvsavGame game;
        std::vector<std::string> args = {"set-slot", "sg00.sav"};
        args.insert(args.end(), c.edit.begin(), c.edit.end());
        // With --strict a misfit would end in exit status 1, so status 0 and an empty standard
        // error together show that nothing was judged wrong.
        args.push_back("--strict");
        DvsavRun run = runDvsav(game.with(args), game.root());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(game.savePath()), game.withSlot(c.k, c.item, c.modifier));
    }
}

TEST(DvsavSlotJudgement, StrictEditNamesTheEditAndWritesNoneOfTheBatch)
{
    DvsavGame game;
    // The helm edit before the bad one and the stack edit after it are both acceptable. Finding
    // the save unchanged therefore shows that the whole batch is judged before anything is
    // written.
    DvsavRun run = runDvsav(game.with({"edit", "sg00.sav", "--strict", "--slot", "head=itm_nasal_helm:imod_rusty",
                                       "--slot", "weapon1=itm_long_sword:imod_fine", "--stack", "0=trp_player:3"}),
                            game.root());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "dvsav: --slot weapon1=itm_long_sword:imod_fine: " + game.savePath().string() +
                           ": slot 0 weapon1: Long Sword does not take the modifier Fine (--strict: nothing written)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
    EXPECT_TRUE(game.othersInSaveFolder().empty());

    // Without --strict the batch is written, with a warning naming the edit.
    run = runDvsav(game.with({"edit", "sg00.sav", "--slot", "weapon1=itm_long_sword:imod_fine"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.rfind("dvsav: warning: --slot weapon1=itm_long_sword:imod_fine: ", 0), 0u) << run.err;
    // The name weapon1 is slot 0, the long sword is item 1 and Fine is modifier 2.
    EXPECT_EQ(readFile(game.savePath()), game.withSlot(0, 1, 2));
}

// A document from show --json holds the save's misfits as they are: taking it back judges
// only the slots it changes.
TEST(DvsavSlotJudgement, ADocumentIsJudgedOnTheSlotsItChanges)
{
    DvsavGame game;
    DvsavRun shown = runDvsav(game.with({"show", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    Json document = Json::parse(shown.out);
    // The test depends on this: slot 5 holds a courser where body armour belongs. If the save had
    // no misfit, the strict edit below would pass without showing anything.
    ASSERT_FALSE(document["slots"][5]["fits"].get<bool>());

    document["party"][0]["count"] = 11;
    // Written to the folder dvsav is started in, so that the bare name after --from finds it.
    writeFile(game.root() / "count.json", document.dump());
    DvsavRun count = runDvsav(game.with({"edit", "sg00.sav", "--strict", "--from", "count.json"}), game.root());
    // Slots 2, 4 and 5 are misfits in the document too, but they equal what the save already
    // holds, so --strict lets the new count through.
    ASSERT_EQ(count.exitCode, 0) << count.err;
    EXPECT_EQ(count.err, "");
    std::string expected = game.withStack(0, 1, 11);
    EXPECT_EQ(readFile(game.savePath()), expected);

    // The document still has the count of 11, which the save now holds as well, so slot 7 is the
    // only difference left to judge.
    document["slots"][7]["item"] = 3;  // the courser into the hand slot
    // The courser takes modifier 0, which leaves the item itself as the only thing to object to.
    document["slots"][7]["modifier"] = 0;
    writeFile(game.root() / "hand.json", document.dump());
    DvsavRun hand = runDvsav(game.with({"edit", "sg00.sav", "--strict", "--from", "hand.json"}), game.root());
    EXPECT_EQ(hand.exitCode, 1);
    EXPECT_NE(hand.err.find("hand.json: slots[7]: "), std::string::npos) << hand.err;
    EXPECT_NE(hand.err.find("slot 7 hand: Courser is a horse, not hand armour"), std::string::npos) << hand.err;
    // Compared with the bytes after the first edit, not the fixture's original: the refused edit
    // must keep the count written earlier.
    EXPECT_EQ(readFile(game.savePath()), expected);
}

}  // namespace
}  // namespace dv::test
