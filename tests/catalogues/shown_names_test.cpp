// Names as the game shows them: an item with its modifier, and a modifier's own label.
#include "catalogue_test_support.h"

#include "catalogues/shown_names.h"
#include "support/narrow_set_scope.h"

#include <string>

namespace dv {
namespace {

using test::TempFolder;

// "开 裂 的 %s" (cracked, with the translation's spaces) and "长剑" (long sword), in UTF-8.
constexpr std::string_view kCrackedZh = "\xE5\xBC\x80 \xE8\xA3\x82 \xE7\x9A\x84 %s";
constexpr std::string_view kLongSwordZh = "\xE9\x95\xBF\xE5\x89\x91";

TEST(ShownNames, UnderscoresShowAsSpacesAndSpacesAtTheEndsGo)
{
    struct Case {
        const char* narrowSet;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8", "Great_Helm", "Great Helm"},
        {"UTF-8", "_Great__Helm_", "Great  Helm"},
        {"UTF-8", "  Helm \t", "Helm \t"},  // only spaces are trimmed
        {"UTF-8", "\xE3\x80\x80" + std::string(kLongSwordZh) + " \xE3\x80\x80", std::string(kLongSwordZh)},
        {"UTF-8", "\xE3\x80\x80", ""},
        {"UTF-8", "", ""},
        // CP936: "\xA1\xA1" is the ideographic space; "\x81\x5F" one character whose second byte
        // is "_", which stays as it is.
        {"CP936", "\xA1\xA1\x81\x5F_\xB3\xA4\xA1\xA1 ", "\x81\x5F \xB3\xA4"},
        {"CP1252", "Ep\xE9""e_longue ", "Ep\xE9""e longue"},
    };
    for (const Case& c : cases) {
        test::NarrowSetScope set(c.narrowSet);
        EXPECT_EQ(shownName(c.name), c.expected) << c.narrowSet << " " << c.name;
    }
}

TEST(ShownNames, ComposeTheModifierNameWithTheItemName)
{
    struct Case {
        std::string modifier;
        std::string item;
        std::string expected;
    };
    const Case cases[] = {
        {"Tempered_%s", "Long_Sword", "Tempered_Long_Sword"},
        {"%s_of_Doom", "Long_Sword", "Long_Sword_of_Doom"},
        {std::string(kCrackedZh), std::string(kLongSwordZh), "\xE5\xBC\x80 \xE8\xA3\x82 \xE7\x9A\x84 " + std::string(kLongSwordZh)},
        {"%s%s", "Axe", "Axe%s"},  // one item name, where the first placeholder is
        {"100%_%s", "Axe", "100%_Axe"},
        {"Cracked", "Long_Sword", "Cracked_Long_Sword"},  // no placeholder: joined as the item joins its words
        {"Cracked", "Long Sword", "Cracked Long Sword"},
        {"Cracked", "Axe", "Cracked Axe"},
        {"Cracked", "Long_Sword of_Doom", "Cracked Long_Sword of_Doom"},
        {"", "Long_Sword", "Long_Sword"},
    };
    for (const Case& c : cases) EXPECT_EQ(composeItemName(c.modifier, c.item), c.expected) << c.modifier;
}

TEST(ShownNames, SlotsShowTheirItemWithTheirModifier)
{
    test::NarrowSetScope utf8("UTF-8");
    TempFolder folder;
    itemdb items;
    itemmodiferdb modifiers;
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("items.txt", "h\n2\nitm_long_sword Long_Sword\n 0\nitm_axe Axe\n 0\n"))).ok());
    ASSERT_TRUE(modifiers.Load(test::narrowPath(folder.file("mods.txt", "imod_plain Plain_%s 1 0\nimod_tempered Tempered_%s 1.5 0.5\n"
                                                        "imod_cracked Cracked_%s 0.5 1\n"))).ok());
    struct Case {
        int32_t item;
        int32_t modifier;
        std::string expected;
    };
    const Case english[] = {
        {0, 1, "Tempered Long Sword"},
        {1, 2, "Cracked Axe"},
        {0, 0, "Long Sword"},  // plain: the item's name alone, whatever modifier 0 is called
        {-1, 0, "(empty)"},
        {-1, 2, "(empty)"},
        {5, 1, "Tempered ????item5"},
        {0, 40, "????imod40 Long Sword"},
    };
    for (const Case& c : english) EXPECT_EQ(shownItemName(items, modifiers, c.item, c.modifier), c.expected);

    // Translated names compose byte for byte; the catalogues' own names stay raw.
    ASSERT_TRUE(items.ApplyLanguage(test::narrowPath(folder.file("items.csv", "itm_long_sword|" + std::string(kLongSwordZh) + "\n"))));
    ASSERT_TRUE(modifiers.ApplyLanguage(test::narrowPath(folder.file("mods.csv", "imod_cracked|" + std::string(kCrackedZh) + "\n"))));
    EXPECT_EQ(shownItemName(items, modifiers, 0, 2), "\xE5\xBC\x80 \xE8\xA3\x82 \xE7\x9A\x84 " + std::string(kLongSwordZh));
    EXPECT_EQ(shownItemName(items, modifiers, 0, 0), kLongSwordZh);
    EXPECT_EQ(modifiers.Name(2), kCrackedZh);
}

TEST(ShownNames, ModifierLabelsDropThePlaceholderAndItsJoiner)
{
    struct Case {
        std::string name;
        std::string id;
        std::string expected;
    };
    const Case cases[] = {
        {"Cracked_%s", "imod_cracked", "Cracked"},
        {"%s of Doom", "imod_doom", "of Doom"},
        {"%s_of_Doom", "imod_doom", "of Doom"},
        {"Very_%s_Cracked", "imod_x", "Very Cracked"},
        {std::string(kCrackedZh), "imod_cracked", "\xE5\xBC\x80 \xE8\xA3\x82 \xE7\x9A\x84"},
        {"Cracked", "imod_cracked", "Cracked"},
        {"%s", "imod_plain", "plain"},
        {"_%s_", "imod_plain", "plain"},
        {"", "imod_plain", "plain"},  // modifier 0 after a language file
        {"", "plain", "plain"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(modifierLabel(c.name, c.id), c.expected) << c.name;

    TempFolder folder;
    itemmodiferdb modifiers;
    ASSERT_TRUE(modifiers.Load(test::narrowPath(folder.file("mods.txt", "imod_plain %s 1 0\nimod_rusty Rusty_%s 0.5 1\n"))).ok());
    EXPECT_EQ(modifierLabel(modifiers, 0), "plain");
    EXPECT_EQ(modifierLabel(modifiers, 1), "Rusty");
    EXPECT_EQ(modifierLabel(modifiers, 2), "");
    EXPECT_EQ(modifiers.Name(1), "Rusty_%s");
}

}  // namespace
}  // namespace dv
