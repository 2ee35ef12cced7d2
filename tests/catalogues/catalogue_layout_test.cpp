// How the three loaders walk their files: which lines an entry takes, what is skipped, and
// which bytes become ids and display names.
#include "catalogue_test_support.h"
#include "catalogues/skilldb.h"

#include <climits>

#include <string>
#include <vector>

namespace dv {
namespace {

using test::AnyCatalogue;
using test::Kind;
using test::TempFolder;
using Entries = std::vector<std::string>;

Entries loadEntries(Kind kind, const TempFolder& folder, std::string_view content)
{
    AnyCatalogue db(kind);
    Status status = db.Load(test::narrowPath(folder.file("catalogue.txt", content)));
    EXPECT_TRUE(status.ok()) << status.message();
    return db.entries();
}

// Two entries after a first line that must not be looked at; the entry count follows
// after blank lines.
constexpr std::string_view kItemBodyAfterFirstLine =
    "\n\n   \n2\n"
    "itm_a Axe 0\n 0\n"
    "itm_b Bow 0\n 0\n";

TEST(ItemCatalogue, FirstLineIsSkippedWhateverItHolds)
{
    const std::string firstLines[] = {"", "itemsfile version 1", "7", "3 itm_x X", "\xB4\xED\xCE\xF3",
                                      "itemsfile version 2 with more", "\r"};
    TempFolder folder;
    for (const std::string& first : firstLines) {
        SCOPED_TRACE(first);
        EXPECT_EQ(loadEntries(Kind::Items, folder, first + "\n" + std::string(kItemBodyAfterFirstLine)),
                  (Entries{"itm_a=Axe", "itm_b=Bow"}));
    }
}

TEST(ItemCatalogue, AnEntryTakesItsLineTheLineWithMAndMMoreLines)
{
    // M = 0: two lines; M = 3: five lines (the decoys would be entries if miscounted);
    // M <= 0 reads no further lines; anything after the name on an entry's line is dropped.
    TempFolder folder;
    const std::string file =
        "itemsfile version 1\n"
        "4\n"
        "itm_plain Plain_Sword 0 extra tokens 17\n"
        " 0 12 trailing\n"
        "itm_big \xE9\x95\xBF\xE5\x89\x91 1 2\n"
        " 3 rest of the M line\n"
        "decoy_1 One\n"
        "\n"
        "decoy_3 Three\n"
        "itm_neg Negative\n"
        " -2\n"
        "itm_last Last\n"
        " 0\n";
    EXPECT_EQ(loadEntries(Kind::Items, folder, file),
              (Entries{"itm_plain=Plain_Sword", "itm_big=\xE9\x95\xBF\xE5\x89\x91", "itm_neg=Negative",
                       "itm_last=Last"}));
}

// The same body read with a factions block per entry (itm_a: F = 0, M = 1; itm_b: F = 2
// with its line of faction numbers, M = 0) and without (the plain layout then sees other
// tokens as ids).
constexpr std::string_view kFactionsBody =
    "3\n"
    "itm_a Sword 0 0\n"
    "0\n"
    "1\n"
    "decoy_a 1\n"
    "itm_b Shield 0\n"
    "2\n"
    "3 7\n"
    "0\n"
    "itm_c Bow 5 6\n"
    "0\n"
    "0\n";

TEST(ItemCatalogue, VersionThreeFirstLineAddsAFactionsBlockToEveryEntry)
{
    const Entries withFactions{"itm_a=Sword", "itm_b=Shield", "itm_c=Bow"};
    const Entries plain{"itm_a=Sword", "1=decoy_a", "2=3"};
    struct Case {
        std::string firstLine;
        Entries expected;
    };
    const Case cases[] = {
        {"itemsfile version 3\n", withFactions},
        {"itemsfile version 3\r\n", withFactions},
        {"itemsfile version 30\n", plain},
        {"itemsfile version 3 \n", plain},
        {"Itemsfile version 3\n", plain},
        {"itemsfile version 2\n", plain},
        {"\n", plain},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(loadEntries(Kind::Items, folder, c.firstLine + std::string(kFactionsBody)), c.expected);
    }
}

TEST(ItemCatalogue, VersionThreeEntryWithFactionsAndSeveralLines)
{
    TempFolder folder;
    const std::string file =
        "itemsfile version 3\n"
        "2\n"
        "itm_lance Lance_of_Ash 0 1 2 3\n"
        "2\n"
        "1 9\n"
        "3\n"
        "mesh_a 0\n"
        "mesh_b 0\n"
        "mesh_c 0\n"
        "itm_horse Horse\n"
        "0\n"
        "0\n";
    EXPECT_EQ(loadEntries(Kind::Items, folder, file), (Entries{"itm_lance=Lance_of_Ash", "itm_horse=Horse"}));
}

TEST(TroopCatalogue, EveryTroopTakesSevenLinesWhateverTheyHold)
{
    TempFolder folder;
    const std::string file =
        "troopsfile version 2\n"
        "3\n"
        "trp_player Player Player 0 0 0 0\n"
        "  12 34 56\n"
        "\n"
        "trp_decoy Decoy\n"
        "\n"
        "   \n"
        "-1\n"
        "trp_guard Town_Guard\n"
        "1\n2\n3\n4\n5\n6\n"
        "trp_\xE5\xA4\xA7 \xE5\xA4\xA7\xE5\xB0\x86\n"
        "\n\n\n\n\n\n";
    EXPECT_EQ(loadEntries(Kind::Troops, folder, file),
              (Entries{"trp_player=Player", "trp_guard=Town_Guard", "trp_\xE5\xA4\xA7=\xE5\xA4\xA7\xE5\xB0\x86"}));
}

// A troop's first line is `id name plural flags ...`; the flags are a decimal u32, and bit
// 0x10 marks a hero.
TEST(TroopCatalogue, FlagsAreTheFourthFieldOfTheFirstLine)
{
    TempFolder folder;
    const std::string file =
        "troopsfile version 2\n"
        "6\n"
        "trp_player Player Player 136314896 0 0 1 4 0\n\n\n\n\n\n\n"  // 0x8200010
        "trp_recruit Recruit Recruits 4294967279 0 0 1\n\n\n\n\n\n\n"  // every bit but 0x10
        "trp_lord Lord_Aldric Lord_Aldric 16\n\n\n\n\n\n\n"
        "trp_short Short\n16\n\n\n\n\n\n"  // no plural and no flags: the next line is not read for them
        "trp_huge Huge Huges 4294967312 0\n\n\n\n\n\n\n"  // 2^32 + 16: not a u32
        "trp_hex Hex Hexes 0x10 0\n\n\n\n\n\n\n";
    trpdb troops;
    ASSERT_TRUE(troops.Load(test::narrowPath(folder.file("troops.txt", file))).ok());
    ASSERT_EQ(troops.Count(), 6);

    struct Case {
        int32_t troop;
        uint32_t flags;
        bool hero;
    };
    const Case cases[] = {
        {0, 136314896u, true}, {1, 4294967279u, false}, {2, 16u, true}, {3, 0u, false},
        {4, 0u, false},        {5, 0u, false},          {-1, 0u, false}, {6, 0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.troop);
        EXPECT_EQ(troops.flags(c.troop), c.flags);
        EXPECT_EQ(troops.isHero(c.troop), c.hero);
    }
    EXPECT_EQ(troops.Name(4), "Huge");  // the entries still line up
    EXPECT_EQ(troops.Id(5), "trp_hex");
}

// skills.txt: the count on the first line, then one line a skill, `id name flags max_level
// description`; flag 0x100 marks a skill not in use.
TEST(SkillCatalogue, EachLineGivesItsSkillsFlagsAndHighestLevel)
{
    TempFolder folder;
    const std::string file =
        "5\n"
        "skl_trade Trade 0 10 Every_level_helps.\r\n"
        "skl_reserved Reserved 256 10 Unused.\n"
        "skl_short Short\n"  // no flags and no level: the next line is not read for them
        "skl_huge Huge 0 4294967295 Big.\n"
        "skl_last Last 257 7\n";
    skilldb skills;
    ASSERT_TRUE(skills.Load(test::narrowPath(folder.file("skills.txt", file))).ok());
    ASSERT_EQ(skills.Count(), 5);
    struct Case {
        int32_t skill;
        const char* id;
        bool inUse;
        int32_t maxLevel;
    };
    const Case cases[] = {{0, "skl_trade", true, 10},  {1, "skl_reserved", false, 10}, {2, "skl_short", true, 0},
                          {3, "skl_huge", true, INT32_MAX}, {4, "skl_last", false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        EXPECT_EQ(skills.Id(c.skill), c.id);
        EXPECT_EQ(skills.inUse(c.skill), c.inUse);
        EXPECT_EQ(skills.maxLevel(c.skill), c.maxLevel);
    }
    EXPECT_FALSE(skills.inUse(5));
    EXPECT_EQ(skills.maxLevel(-1), 0);
    EXPECT_EQ(skills.findId("skl_huge"), 3);
}

TEST(ModifierCatalogue, OneEntryPerLfFromTheFirstTwoTokensOfEachLine)
{
    struct Case {
        const char* name;
        std::string content;
        Entries expected;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"final LF", "plain Plain\ncracked Cracked\nrusty Rusty\n", {"plain=Plain", "cracked=Cracked", "rusty=Rusty"}},
        {"no final LF: last line not read", "plain Plain\ncracked Cracked\nrusty Rusty", {"plain=Plain", "cracked=Cracked"}},
        {"extra tokens dropped", "plain Plain 1.0 0\nfine Fine 1.1 3 x\n", {"plain=Plain", "fine=Fine"}},
        {"blank line shifts entries up", "plain Plain\n\nfine Fine\nlordly Lordly\n",
         {"plain=Plain", "fine=Fine", "lordly=Lordly", "="}},
        {"zero byte is an ordinary byte", std::string("a A\n\0b B\n", 9), {"a=A", std::string("\0b=B", 4)}},
        {"only line ends", "\n\n\n", {"=", "=", "="}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadEntries(Kind::Modifiers, folder, c.content), c.expected);
    }
}

TEST(Catalogues, CrLfFilesGiveTheSameCatalogueAsLfFiles)
{
    struct Case {
        Kind kind;
        std::string lfContent;
    };
    const Case cases[] = {
        {Kind::Items, "itemsfile version 1\n\n2\nitm_a A_a 0\n 2\nx\ny\nitm_b B 1\n 0\n"},
        {Kind::Items, "itemsfile version 3\n2\nitm_a A 0\n2\n1 2\n1\nmesh\nitm_b B\n0\n0\n"},
        {Kind::Troops, "troopsfile version 2\n2\ntrp_a A 1\n\n\n2\n\n\n\ntrp_b B\n1\n2\n3\n4\n5\n6\n"},
        {Kind::Modifiers, "plain Plain\n\nfine Fine extra\nrusty Rusty"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lfContent);
        Entries lf = loadEntries(c.kind, folder, c.lfContent);
        Entries crlf = loadEntries(c.kind, folder, test::withCrLf(c.lfContent));
        EXPECT_FALSE(lf.empty());
        EXPECT_EQ(crlf, lf);
        for (const std::string& entry : crlf) EXPECT_EQ(entry.find('\r'), std::string::npos) << entry;
    }
}

TEST(Catalogues, ALineLongerThanAnyBufferIsReadWholeAndReadingGoesOn)
{
    const std::string longTail(20000, 'q');
    struct Case {
        Kind kind;
        std::string content;
        Entries expected;
    };
    const Case cases[] = {
        {Kind::Items, "first " + longTail + "\n2\nitm_a A " + longTail + "\n 1 " + longTail + "\n" + longTail +
                          "\nitm_b B\n 0\n",
         {"itm_a=A", "itm_b=B"}},
        {Kind::Troops, "troopsfile\n2\ntrp_a A " + longTail + "\n\n" + longTail + "\n\n\n\n\ntrp_b B\n\n\n\n\n\n\n",
         {"trp_a=A", "trp_b=B"}},
        {Kind::Modifiers, "plain Plain " + longTail + "\nfine Fine\n", {"plain=Plain", "fine=Fine"}},
        {Kind::Modifiers, "plain " + longTail + "\nfine Fine\n", {"plain=" + longTail, "fine=Fine"}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(test::kindName(c.kind));
        EXPECT_EQ(loadEntries(c.kind, folder, c.content), c.expected);
    }
}

TEST(Catalogues, ACountTheFileDoesNotFullySupplyKeepsThatManyEntries)
{
    struct Case {
        Kind kind;
        std::string content;
        Entries expected;
    };
    const Case cases[] = {
        {Kind::Items, "itemsfile version 1\n4\nitm_a A\n 0\nitm_b", {"itm_a=A", "itm_b=", "=", "="}},
        {Kind::Items, "itemsfile version 3\n3\nitm_a A\n0\n0\n", {"itm_a=A", "=", "="}},
        {Kind::Troops, "troopsfile version 2\n3\ntrp_a A\n\n\n\n\n\n\ntrp_b B\n", {"trp_a=A", "trp_b=B", "="}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(loadEntries(c.kind, folder, c.content), c.expected);
    }
}

TEST(Catalogues, HugeLineCountsInsideEntriesEndAtTheEndOfTheFile)
{
    // M read as the largest 32-bit value (or saturated from more digits) must not make the
    // loader step through billions of line reads.
    TempFolder folder;
    for (const char* m : {"2147483647", "99999999999999999999"}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(loadEntries(Kind::Items, folder, std::string("h\n2\nitm_a A\n ") + m + "\nx\ny\n"),
                  (Entries{"itm_a=A", "="}));
    }
}

// Entries asked for in any order, through any look-up, after a move or after a language file,
// are those a reading in file order gives.
TEST(Catalogues, EntriesAskedForInAnyOrderAreThoseReadInOrder)
{
    // Items with and without factions numbers and with 0 to 3 further lines, CR LF; troops
    // of seven lines. The item lines carry facts, so those must line up too.
    std::string items = "itemsfile version 3\r\n300\r\n";
    std::string troops = "troopsfile version 2\n300\n";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        items += "itm_" + n + " Item_" + n + " Items_" + n + " 1 mesh_" + n + " 0 " + std::to_string(1 + i % 15) +
                 " 0 " + std::to_string(10 + i) + " 1 1.5 100 0 0 0 0 0 90 0 80 0 " + std::to_string(i % 200) +
                 " 0\r\n" + (i % 3 == 0 ? "2\r\n4 5\r\n" : "0\r\n") + std::to_string(i % 4) + "\r\n";
        for (int m = 0; m < i % 4; ++m) items += "trigger " + std::to_string(m) + "\r\n";
        troops += "trp_" + n + " Troop_" + n + " Troops_" + n + " 0 0 0 0 0 0\n1\n2\n3\n4\n5\n6\n";
    }
    TempFolder folder;
    const std::string itemFile = test::narrowPath(folder.file("items.txt", items));
    const std::string troopFile = test::narrowPath(folder.file("troops.txt", troops));

    itemdb inOrder;
    ASSERT_TRUE(inOrder.Load(itemFile).ok());
    std::vector<std::string> names, ids;
    std::vector<int32_t> prices;
    for (int32_t i = 0; i < inOrder.Count(); ++i) {
        names.push_back(inOrder.Name(i));
        ids.push_back(inOrder.Id(i));
        prices.push_back(inOrder.facts(i) ? inOrder.facts(i)->price : -1);
    }
    ASSERT_EQ(names.back(), "Item_299");
    ASSERT_EQ(prices[5], 15);  // the lines hold facts

    // From the end backwards, the first look-up being a fact.
    itemdb backwards;
    ASSERT_TRUE(backwards.Load(itemFile).ok());
    for (int32_t i = backwards.Count() - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(backwards.facts(i) ? backwards.facts(i)->price : -1, prices[static_cast<size_t>(i)]);
        EXPECT_EQ(backwards.Name(i), names[static_cast<size_t>(i)]);
    }

    // A few entries read, then the catalogue moved, then the rest by other look-ups.
    itemdb partly;
    ASSERT_TRUE(partly.Load(itemFile).ok());
    EXPECT_TRUE(partly.matches(40, "item_40"));
    itemdb moved = std::move(partly);
    EXPECT_EQ(moved.findId("itm_250"), 250);
    for (int32_t i = 0; i < moved.Count(); i += 7) EXPECT_EQ(moved.Id(i), ids[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(moved.findId("itm_none"), -1);

    // A language file applied before any look-up translates every entry.
    itemdb translated;
    ASSERT_TRUE(translated.Load(itemFile).ok());
    int changed = 0;
    ASSERT_TRUE(translated.ApplyLanguage(test::narrowPath(folder.file("lang.csv", "itm_299|Last\nitm_3|Third\n")), &changed));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(translated.Name(299), "Last");
    EXPECT_EQ(translated.Name(3), "Third");
    EXPECT_EQ(translated.Name(298), names[298]);
    // A translated entry's facts still come from its line.
    for (int32_t i : {3, 298, 299})
        EXPECT_EQ(translated.facts(i) ? translated.facts(i)->price : -1, prices[static_cast<size_t>(i)]) << i;

    trpdb troopsInOrder, troopsSkipping;
    ASSERT_TRUE(troopsInOrder.Load(troopFile).ok());
    ASSERT_TRUE(troopsSkipping.Load(troopFile).ok());
    EXPECT_EQ(troopsSkipping.Name(299), "Troop_299");
    EXPECT_EQ(troopsSkipping.Name(150), "Troop_150");
    for (int32_t i = 0; i < troopsInOrder.Count(); ++i) EXPECT_EQ(troopsSkipping.Id(i), troopsInOrder.Id(i)) << i;
}

TEST(Catalogues, LoadReplacesEarlierContent)
{
    TempFolder folder;
    AnyCatalogue db(Kind::Troops);
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("a.txt", "t\n2\ntrp_a A\n\n\n\n\n\n\ntrp_b B\n\n\n\n\n\n\n"))).ok());
    ASSERT_TRUE(db.Load(test::narrowPath(folder.file("b.txt", "t\n1\ntrp_c C\n\n\n\n\n\n\n"))).ok());
    EXPECT_EQ(db.entries(), (Entries{"trp_c=C"}));
}

TEST(Catalogues, WindowsStylePathsAreMappedOntoTheDisk)
{
    TempFolder folder;
    folder.file("Modules/Vale/Item_Kinds1.txt", "itemsfile version 1\n1\nitm_a A\n 0\n");
    itemdb db;
    Status status;
    {
        test::CurrentFolderScope inGame(folder.path());
        status = db.Load("Modules\\vale\\item_kinds1.txt");
    }
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(db.Name(0), "A");
}

}  // namespace
}  // namespace dv
