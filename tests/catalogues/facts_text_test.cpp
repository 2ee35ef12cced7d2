// The short text about an item that a tooltip shows.
#include "catalogue_test_support.h"

#include "catalogues/facts_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dv {
namespace {

using test::TempFolder;

// The cases below refer to these entries by position: sword 0, pony 1, bow 2, mail 3, odd 4, axe
// 5, kite 6. Damage is packed into one number, so the sword's 277 is 256 + 21, a pierce thrust of
// 21, and its 26 is a plain cut. Inserting an entry shifts every later case.
constexpr std::string_view kItems =
    "itemsfile version 2\n7\n"
    // Modifier bits 2, 3 and 63.
    "itm_sword Long_Sword Long_Swords 1 m 0 2 0 380 9223372036854775820 1.5 100 0 0 0 9 0 99 0 95 0 277 26\n 0\n"
    "itm_pony Hill_Pony Hill_Ponies 1 m 0 1 0 600 0 220.0 100 0 20 0 1 100 40 44 0 0 12 0\n 0\n"
    "itm_bow Hunting_Bow Hunting_Bows 1 m 0 8 0 75 4 0.75 100 0 0 0 1 0 95 56 0 0 270 0\n 0\n"
    "itm_mail Mail_Shirt Mail_Shirts 1 m 0 13 0 1100 0 12.0 100 3 28 7 7 0 0 0 0 0 0 0\n 0\n"
    "itm_odd Odd_Thing\n 0\n"
    // A weapon whose hit points field holds what the maker left there, and a shield.
    "itm_axe Axe Axes 1 m 0 2 0 50 0 2.0 100 0 0 0 0 16384 90 0 60 0 0 25\n 0\n"
    "itm_kite Kite_Shield Kite_Shields 1 m 0 7 0 300 0 4.0 100 0 0 0 8 480 82 0 50 0 0 0\n 0\n";

// Five entries, so modifier indices run from 0 to 4. That bounds the count in the last line of the
// text: the sword has bits 2, 3 and 63 set, but 63 is past this catalogue, which leaves "Takes 2
// modifiers". The last entry has no numbers and so no facts.
constexpr std::string_view kModifiers =
    "imod_plain Plain 1.000000 0.000000\n"
    "imod_cracked Cracked_%s 0.500000 1.000000\n"
    "imod_rusty Rusty_%s 0.550000 1.000000\n"
    "imod_fine Fine_%s 1.000000 0.500000\n"
    "imod_odd Odd_%s\n";

TEST(FactsText, SaysWhatAPlayerWantsToKnowByKind)
{
    TempFolder folder;
    itemdb items;
    itemmodiferdb modifiers;
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("items.txt", kItems))).ok());
    ASSERT_TRUE(modifiers.Load(test::narrowPath(folder.file("mods.txt", kModifiers))).ok());

    struct Case {
        int32_t item;
        int32_t modifier;
        const char* text;
    };
    // A factor other than 1 is spelled out, as in 380 x 0.5 = 190, while a factor of 1 leaves the
    // bare price. The price follows the modifier even when the item does not take it: bit 1 of the
    // sword is clear, yet the cracked price is shown. Zero values drop out, so the axe has no
    // thrust and no difficulty line.
    const Case cases[] = {
        {0, 0,
         "One-handed weapon\nPrice: 380\nWeight: 1.5\nDamage: 26 cut swing, 21 pierce thrust\n"
         "Speed 99, length 95\nDifficulty: 9\nTakes 2 modifiers"},
        {0, 1,
         "One-handed weapon\nPrice: 190 (380 x 0.5)\nWeight: 1.5\nDamage: 26 cut swing, 21 pierce thrust\n"
         "Speed 99, length 95\nDifficulty: 9\nTakes 2 modifiers"},
        {1, 2,
         "Horse\nPrice: 330 (600 x 0.55)\nWeight: 220\nArmour: 20 body\nSpeed 40, manoeuvre 44, charge 12\n"
         "Difficulty: 1\nTakes no modifiers"},
        // Hit points are a shield's; a weapon's hit points field is not shown.
        {5, 0, "One-handed weapon\nPrice: 50\nWeight: 2\nDamage: 25 cut swing\nSpeed 90, length 60\nTakes no modifiers"},
        {6, 0, "Shield\nPrice: 300\nWeight: 4\nSpeed 82, length 50\nHit points: 480\nDifficulty: 8\nTakes no modifiers"},
        {2, 4,  // a modifier without facts: no factor
         "Bow\nPrice: 75\nWeight: 0.75\nDamage: 14 pierce\nSpeed 95, missile speed 56\nDifficulty: 1\nTakes 1 modifier"},
        {3, 3, "Body armour\nPrice: 1100\nWeight: 12\nArmour: 3 head, 28 body, 7 leg\nDifficulty: 7\nTakes no modifiers"},
        {4, 0, "No facts: the item file does not give them for this item"},
        {-1, 0, "(empty)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " with " + std::to_string(c.modifier));
        EXPECT_EQ(itemFactsText(items, modifiers, c.item, c.modifier), c.text);
    }
}

#if !defined(_WIN32)
// The window runs in the user's locale; a locale with a decimal comma, made for the test,
// must not change the decimals ("3," for 3 was shown before).
TEST(FactsText, DecimalsAreWrittenWithAPointWhateverTheNumericLocale)
{
    TempFolder folder;
    // The locale is built inside the temporary folder, and LOCPATH makes the C library look for it
    // there, so nothing has to be installed on the machine.
    const std::string made = (folder.path() / "de_DE.UTF-8").string();
    if (std::system(("localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "localedef could not make a German locale (the locales package is missing)";
    ::setenv("LOCPATH", folder.path().c_str(), 1);
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // A sample taken while the locale is set and compared at the end. Without it the test would
    // also pass under a locale that writes a decimal point.
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 1.5);

    ItemFacts facts;
    facts.kind = ItemKind::BodyArmor;
    facts.price = 1000;
    facts.weight = 3;
    const std::string whole = itemFactsText(facts, ModifierFacts {0.5, 1}, 0);
    facts.weight = 2.25;
    const std::string decimals = itemFactsText(facts, ModifierFacts {1.25, 1}, 0);
    // Both texts exist by now, so the old locale goes back before anything is compared, and the
    // comparisons run under the usual settings.
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");

    EXPECT_STREQ(comma, "1,5");  // the locale is in force
    EXPECT_EQ(whole, "Body armour\nPrice: 500 (1000 x 0.5)\nWeight: 3\nTakes no modifiers");
    // 1000 x 1.25 is 1250. Weights and factors lose their trailing zeros, so 3 stays "3" and 2.25
    // keeps both decimals.
    EXPECT_EQ(decimals, "Body armour\nPrice: 1250 (1000 x 1.25)\nWeight: 2.25\nTakes no modifiers");
}
#endif

}  // namespace
}  // namespace dv
