// Item and modifier facts: read from the lines of real-layout files, and "unknown" for every
// line that does not hold them, without changing how ids, names and counts are read.
#include "catalogue_test_support.h"

#include "catalogues/item_facts.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dv {
namespace {

using test::TempFolder;

// The top bit of the modifier bits. The sample items set it so that reading the field as a signed
// 64-bit number would fail.
constexpr uint64_t kTwoTo63 = uint64_t{1} << 63;

// A version 3 item file: every entry has a factions block (F, then a line of factions when
// F > 0) and a count M of further lines. Entries 0-5 hold facts; 6-9 do not.
constexpr std::string_view kItemFile =
    "itemsfile version 3\n"
    "10\n"
    // Horse: speed 40, manoeuvre 44, charge 12; modifier bits 2^63 + 32.
    " itm_hill_pony Hill_Pony Hill_Ponies 1 pony_mesh 0  1 0 600 9223372036854775840 220.000000 100 0 20 0 1 100 40 44 0 0 12 0\n"
    " 2\n"
    " 3 7\n"
    " 0\n"
    // Three meshes; flags above 32 bits; capabilities 2^64-1; thrust 21 pierce, swing 26 cut.
    " itm_long_sword Long_Sword Long_Swords 3 sword_a 0 sword_b 1152921504606846976 sword_c 0  17179869186 "
    "18446744073709551615 380 9223372036854775811 1.500000 80 0 0 0 9 0 99 0 95 0 277 26\n"
    " 0\n"
    " 1\n"
    "decoy_trigger 1 2 3\n"
    // Swing 25 blunt.
    " itm_mace Mace Maces 1 mace 0  2 0 100 12 2.250000 100 0 0 0 0 0 103 0 70 0 0 537\n"
    " 0\n"
    " 0\n"
    // Arrows: missile speed 95, ammunition 30, thrust 3 pierce.
    " itm_bodkin Bodkin_Arrows Bodkin_Arrows 2 quiver 0 flying 0  5 0 180 0 0.100000 100 0 0 0 0 0 0 95 0 30 259 0\n"
    " 0\n"
    " 0\n"
    " itm_helm Nasal_Helmet Nasal_Helmets 1 helm 0  12 0 120 0 1.250000 100 24 0 0 9 0 0 0 0 0 0 0\n"
    " 0\n"
    " 0\n"
    // No meshes, CR LF line end.
    " itm_book Book_of_Tales Books_of_Tales 0  20 0 300 0 3.000000 20 0 0 0 0 0 0 0 0 0 0 0\r\n"
    " 0\n"
    " 0\n"
    // Minimal: nothing after the name.
    " itm_minimal Minimal\n"
    " 0\n"
    " 0\n"
    // Older layout: no valid-modifier bits (16 numbers).
    " itm_old Old_Sword Old_Swords 1 m 0  2 0 100 1.500000 100 0 0 0 0 0 95 0 90 0 0 20\n"
    " 0\n"
    " 0\n"
    // A word where the price should be.
    " itm_garbage Garbage Garbages 1 m 0  2 0 cheap 0 1.000000 100 0 0 0 0 0 95 0 90 0 0 20\n"
    " 0\n"
    " 0\n"
    // The file ends inside the entry's line: the facts run short.
    " itm_cut Cut Cuts 1 m 0  2 0 100 0 1.0";

// Loads all ten entries at once, so a block of factions or further lines that is skipped wrongly
// would show up as wrong names and facts in the entries after it. The line "decoy_trigger 1 2 3"
// is there to be passed over, not read as an item.
TEST(ItemFacts, RealLayoutLinesGiveTheirFactsAndOtherLinesGiveNone)
{
    TempFolder folder;
    itemdb items;
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("item_kinds1.txt", kItemFile))).ok());

    // Ids, names and the count are read as from any file.
    ASSERT_EQ(items.Count(), 10);
    // Names keep their underscores here, as the file writes them. Entries 6 to 9 are listed as
    // well: a line without facts still has its name.
    const std::vector<std::string> names = {"Hill_Pony", "Long_Sword", "Mace",    "Bodkin_Arrows", "Nasal_Helmet",
                                            "Book_of_Tales", "Minimal", "Old_Sword", "Garbage",    "Cut"};
    for (int32_t i = 0; i < items.Count(); ++i) EXPECT_EQ(items.Name(i), names[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(items.Id(1), "itm_long_sword");

    const std::optional<ItemFacts> pony = items.facts(0);
    ASSERT_TRUE(pony);
    EXPECT_EQ(pony->kind, ItemKind::Horse);
    EXPECT_EQ(pony->price, 600);
    // The file holds 9223372036854775840, which is 2^63 + 32. Reading it through a double would
    // lose the 32, because doubles of that size lie much further apart.
    EXPECT_EQ(pony->modifierBits, kTwoTo63 + 32);
    EXPECT_DOUBLE_EQ(pony->weight, 220.0);
    EXPECT_EQ(pony->bodyArmour, 20);
    EXPECT_EQ(pony->difficulty, 1);
    EXPECT_EQ(pony->hitPoints, 100);
    EXPECT_EQ(pony->speed, 40);
    // A horse's manoeuvre sits in the field that holds the missile speed of arrows, and its charge
    // in the field that holds a weapon's thrust. The accessors give those shared fields their
    // meaning for a horse.
    EXPECT_EQ(pony->manoeuvre(), 44);
    EXPECT_EQ(pony->charge(), 12);

    const std::optional<ItemFacts> sword = items.facts(1);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->kind, ItemKind::OneHanded);
    // 17179869186 is 2^34 + 2. The low byte is 2, which makes the sword one-handed, and the higher
    // bits have to survive in the flags without disturbing the kind.
    EXPECT_EQ(sword->flags, 17179869186u);
    // The largest value 64 bits can hold, and the last one accepted; one more makes the line hold
    // no facts.
    EXPECT_EQ(sword->capabilities, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(sword->price, 380);
    EXPECT_EQ(sword->modifierBits, kTwoTo63 + 3);
    EXPECT_DOUBLE_EQ(sword->weight, 1.5);
    EXPECT_EQ(sword->abundance, 80);
    EXPECT_EQ(sword->difficulty, 9);
    EXPECT_EQ(sword->speed, 99);
    EXPECT_EQ(sword->length, 95);
    // The field holds 277, that is 256 + 21: the 256 marks pierce and the rest is the amount. The
    // swing's 26 has no such part and is a cut.
    EXPECT_EQ(sword->thrust.amount, 21);
    EXPECT_EQ(sword->thrust.kind, DamageKind::Pierce);
    EXPECT_EQ(sword->swing.amount, 26);
    EXPECT_EQ(sword->swing.kind, DamageKind::Cut);

    const std::optional<ItemFacts> mace = items.facts(2);
    ASSERT_TRUE(mace);
    EXPECT_EQ(mace->modifierBits, 12u);
    EXPECT_DOUBLE_EQ(mace->weight, 2.25);
    // 537 is 512 + 25, so the kind is blunt.
    EXPECT_EQ(mace->swing.amount, 25);
    EXPECT_EQ(mace->swing.kind, DamageKind::Blunt);

    const std::optional<ItemFacts> arrows = items.facts(3);
    ASSERT_TRUE(arrows);
    EXPECT_EQ(arrows->kind, ItemKind::Arrows);
    // Ammunition and missile speed are separate fields with the unused length between them. The
    // thrust is 259, or 256 + 3.
    EXPECT_EQ(arrows->maxAmmo, 30);
    EXPECT_EQ(arrows->missileSpeed, 95);
    EXPECT_EQ(arrows->thrust.amount, 3);
    EXPECT_EQ(arrows->thrust.kind, DamageKind::Pierce);

    const std::optional<ItemFacts> helmet = items.facts(4);
    ASSERT_TRUE(helmet);
    EXPECT_EQ(helmet->kind, ItemKind::HeadArmor);
    // The three armour numbers come in the order head, body, leg. The zero checked next shows that
    // 24 went to the first and did not slip.
    EXPECT_EQ(helmet->headArmour, 24);
    EXPECT_EQ(helmet->bodyArmour, 0);

    // This line has a mesh count of 0, so its numbers start right after the count. It also ends in
    // CR LF, and the CR must not spoil the last number.
    const std::optional<ItemFacts> book = items.facts(5);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->kind, ItemKind::Book);
    EXPECT_EQ(book->abundance, 20);

    // These four fail for different reasons: no numbers, one number too few, a word for the price,
    // and a line that breaks off. Their ids and names are still in the catalogue; facts are all
    // they lack.
    for (int32_t i = 6; i < 10; ++i) EXPECT_FALSE(items.facts(i)) << items.Name(i);
    // Indices outside the catalogue give no facts instead of reading past the entries.
    for (int32_t i : {-1, -2, 10, 1000}) EXPECT_FALSE(items.facts(i)) << i;
}

TEST(ItemFacts, FactsComeFromTheFileNowLoaded)
{
    // The facts are read from the loaded file's bytes when asked for: a second load must
    // answer from the new file, and a refused one from the old.
    TempFolder folder;
    itemdb items;
    // Both files have one entry at index 0, with different kinds and prices: 100 and one-handed
    // here, 250 and head armour in the next. The answer therefore tells which file it came from.
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("a.txt", "h\n1\nitm_a A As 0 2 0 100 0 1.0 1 0 0 0 0 0 0 0 0 0 0 0\n0\n"))).ok());
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("b.txt", "h\n1\nitm_b B Bs 0 12 0 250 0 2.0 1 5 0 0 0 0 0 0 0 0 0 0\n0\n"))).ok());
    ASSERT_TRUE(items.facts(0));
    EXPECT_EQ(items.facts(0)->price, 250);
    EXPECT_EQ(items.facts(0)->kind, ItemKind::HeadArmor);

    // A count of -1 makes Load fail. The catalogue has to keep the earlier file's bytes along with
    // its entries, or facts(0) would be read from the wrong text.
    EXPECT_FALSE(items.Load(test::narrowPath(folder.file("c.txt", "h\n-1\n"))).ok());
    ASSERT_TRUE(items.facts(0));
    EXPECT_EQ(items.facts(0)->price, 250);

    // An entry announced by the count but not supplied has no facts.
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("d.txt", "h\n2\nitm_b B Bs 0 12 0 250 0 2.0 1 5 0 0 0 0 0 0 0 0 0 0\n0\n"))).ok());
    EXPECT_TRUE(items.facts(0));
    // The header says 2 but one entry follows, so index 1 is within the count and still has no
    // line to read facts from.
    EXPECT_FALSE(items.facts(1));
}

TEST(ItemFacts, EveryKindByteGivesItsKind)
{
    // Only the low byte of the flags names the kind.
    for (uint64_t low = 0; low <= 0xFF; ++low) {
        // 0xABCD fills the bits above the low byte, so a kind taken from the whole number would
        // come out wrong. For low = 1 the flags are 0xABCD01, and the kind is a horse.
        const uint64_t flags = (uint64_t{0xABCD} << 8) | low;
        // parseItemFacts takes the part of an item's line after the id and name, so the text
        // starts with the plural.
        const std::string line = "Things 1 mesh 0 " + std::to_string(flags) + " 0 10 0 1.000000 100 0 0 0 0 0 0 0 0 0 0 0";
        const std::optional<ItemFacts> facts = parseItemFacts(line);
        ASSERT_TRUE(facts) << line;
        // Kinds run from 1 to 20. A byte of 0 or from 21 up gives Unknown, but the line is still
        // well-formed and its other facts are returned.
        const ItemKind expected = low >= 1 && low <= 20 ? static_cast<ItemKind>(low) : ItemKind::Unknown;
        EXPECT_EQ(facts->kind, expected) << low;
    }
}

TEST(ItemFacts, LinesThatDoNotHoldExactlyTheFactsGiveNone)
{
    // Seventeen numbers after one mesh, all well-formed: the base each case breaks.
    const std::string good = "Swords 1 mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26";
    ASSERT_TRUE(parseItemFacts(good));
    // Blanks and a CR at the end are tolerated, and the text after the first line end is not
    // looked at.
    ASSERT_TRUE(parseItemFacts(good + " \r\n"));
    ASSERT_TRUE(parseItemFacts(good + "\nanything on the next line"));

    struct Case {
        const char* name;
        std::string line;
    };
    // A single wrong field discards all the facts, not just that field. The limits are tested one
    // past the largest value: 18446744073709551616 is 2^64, 2147483648 is 2^31 and 4294967296 is
    // 2^32. A mesh count of 9 uses up 18 of the 19 words that follow, leaving one number. A mesh
    // without its number swallows the flags instead, leaving sixteen.
    const Case cases[] = {
        {"empty", ""},
        {"line end only", "\r\n"},
        {"plural only", "Swords"},
        {"sixteen numbers", "Swords 1 mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277"},
        {"eighteen numbers", good + " 7"},
        {"a number cut off by the line end", "Swords 1 mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277\n26"},
        {"word for a number", "Swords 1 mesh 0 2 0 cheap 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"hexadecimal flags", "Swords 1 mesh 0 0x2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"decimal where a whole number goes", "Swords 1 mesh 0 2 0 100.5 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"negative bits", "Swords 1 mesh 0 2 0 100 -1 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"bits beyond 64", "Swords 1 mesh 0 2 18446744073709551616 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"price beyond 32 bits", "Swords 1 mesh 0 2 0 2147483648 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"weight with an exponent", "Swords 1 mesh 0 2 0 100 0 1e5 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"weight not a number", "Swords 1 mesh 0 2 0 100 0 nan 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"weight infinite", "Swords 1 mesh 0 2 0 100 0 inf 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"plus sign", "Swords 1 mesh 0 +2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"mesh count beyond the meshes", "Swords 9 mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"mesh count not a number", "Swords one mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"mesh without its number", "Swords 1 mesh 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 277 26"},
        {"damage beyond 32 bits", "Swords 1 mesh 0 2 0 100 0 1.500000 100 0 0 0 9 0 99 0 95 0 4294967296 26"},
    };
    // The case's name is printed on failure because several of the lines differ by a single
    // character.
    for (const Case& c : cases) EXPECT_FALSE(parseItemFacts(c.line)) << c.name;
}

TEST(ItemFacts, DamageNumbersSplitIntoAmountAndKind)
{
    struct Case {
        uint32_t number;
        int32_t amount;
        DamageKind kind;
    };
    // The low eight bits are the amount and what lies above them is the kind: 0 cut, 1 pierce, 2
    // blunt. So 255 is still a cut, while 256 is a pierce of 0. 773 has 3 above the low byte,
    // which names no kind, but its amount of 5 is kept.
    const Case cases[] = {
        {0, 0, DamageKind::Cut},         {26, 26, DamageKind::Cut},     {255, 255, DamageKind::Cut},
        {256, 0, DamageKind::Pierce},    {277, 21, DamageKind::Pierce}, {537, 25, DamageKind::Blunt},
        {768 + 5, 5, DamageKind::Unknown}, {0xFFFFFFFF, 255, DamageKind::Unknown},
    };
    for (const Case& c : cases) {
        const Damage damage = damageOf(c.number);
        EXPECT_EQ(damage.amount, c.amount) << c.number;
        EXPECT_EQ(damage.kind, c.kind) << c.number;
    }
    EXPECT_EQ(damageKindWord(DamageKind::Pierce), "pierce");
    EXPECT_EQ(damageKindWord(DamageKind::Blunt), "blunt");
}

TEST(ModifierFacts, PriceFactorAndRarityFromEachLine)
{
    TempFolder folder;
    itemmodiferdb modifiers;
    ASSERT_TRUE(modifiers
                    .Load(test::narrowPath(folder.file("item_modifiers.txt",
                                       "imod_plain Plain 1.000000 0.000000\r\n"
                                       "imod_cracked Cracked_%s 0.500000 1.000000\n"
                                       "imod_bare Bare\n"
                                       "imod_one One_%s 1.5\n"
                                       "imod_three Three_%s 1 2 3\n"
                                       "imod_word Word_%s cheap 1\n"
                                       "imod_masterwork Masterwork_%s 17.5 0.05 \n")))
                    .ok());
    // All seven lines count as entries, including the four that hold no usable numbers, so the
    // indices below match the order of the lines.
    ASSERT_EQ(modifiers.Count(), 7);
    EXPECT_EQ(modifiers.Name(1), "Cracked_%s");

    struct Expected {
        int32_t index;
        std::optional<double> priceFactor;
        double rarity;
    };
    // Facts need exactly two numbers after the name: none, one, three or a word in place of one
    // give nothing. The CR after the first line and the blank after the last do no harm. An empty
    // price factor here means that no facts are expected, and the rarity beside it is then not
    // compared.
    const Expected expected[] = {
        {0, 1.0, 0.0}, {1, 0.5, 1.0}, {2, {}, 0}, {3, {}, 0}, {4, {}, 0}, {5, {}, 0}, {6, 17.5, 0.05},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(modifiers.Id(e.index));
        const std::optional<ModifierFacts> facts = modifiers.facts(e.index);
        // Fatal on a mismatch, because the comparisons below dereference both optionals. Once the
        // two agree, checking one of them is enough to skip the entries without facts.
        ASSERT_EQ(facts.has_value(), e.priceFactor.has_value());
        if (!facts) continue;
        EXPECT_DOUBLE_EQ(facts->priceFactor, *e.priceFactor);
        EXPECT_DOUBLE_EQ(facts->rarity, e.rarity);
    }
    EXPECT_FALSE(modifiers.facts(-1));
    // 7 equals the count, so it is the first index past the end.
    EXPECT_FALSE(modifiers.facts(7));
}

TEST(ModifierFacts, ABlankLineShiftsFactsWithTheirEntries)
{
    // Entries after a blank line move up one index; their facts move with them, and the
    // entry the file does not supply has none.
    TempFolder folder;
    itemmodiferdb modifiers;
    ASSERT_TRUE(modifiers.Load(test::narrowPath(folder.file("m.txt", "imod_plain Plain 1 0\n\nimod_fine Fine_%s 1.9 0.5\n"))).ok());
    // The count comes from the three lines, the blank one included, although two of them supply an
    // entry. The last index is the one left over.
    ASSERT_EQ(modifiers.Count(), 3);
    EXPECT_EQ(modifiers.Id(1), "imod_fine");
    ASSERT_TRUE(modifiers.facts(1));
    // 1.9 belongs to imod_fine, now at index 1. Facts looked up by line position instead would
    // find the blank line here and give none.
    EXPECT_DOUBLE_EQ(modifiers.facts(1)->priceFactor, 1.9);
    EXPECT_FALSE(modifiers.facts(2));
}

}  // namespace
}  // namespace dv
