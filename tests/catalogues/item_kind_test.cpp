// Kind words for machines and for people, and the groups a list is filtered by.
#include "catalogues/item_kind.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace dv {
namespace {

// Holds the kind words, the display texts and the group membership to tables written out by hand,
// so a changed enumerator or word shows up as a mismatch. Two of the tables are indexed by the
// enum's numeric value and rely on the kinds running from 0 to 20 without a gap; the display table
// names its enumerators and covers a selection. The tests share no state and can run in any order.
TEST(ItemKind, MachineWordsInKindOrderAndReadBackInAnyCase)
{
    // The position in the list is the enum value: words[4] is "polearm", so the kind with value 4
    // must both give and accept that word. A kind inserted in the middle moves every later row.
    const std::vector<std::string> words = {
        "unknown",  "horse",  "one_handed", "two_handed", "polearm",    "arrows",     "bolts",
        "shield",   "bow",    "crossbow",   "thrown",     "goods",      "head_armor", "body_armor",
        "foot_armor", "hand_armor", "pistol", "musket",   "bullets",    "animal",     "book",
    };
    for (size_t value = 0; value < words.size(); ++value) {
        const auto kind = static_cast<ItemKind>(value);
        SCOPED_TRACE(words[value]);
        EXPECT_EQ(kindWord(kind), words[value]);
        EXPECT_EQ(parseKindWord(words[value]), kind);
        std::string upper = words[value];
        // The inner cast keeps a negative char from reaching toupper, whose argument must fit an
        // unsigned char or be EOF.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(parseKindWord(upper), kind);
    }
    // Near misses: the underscore is required, a trailing space is not trimmed, and "21", one past
    // the last kind's value, is no word either.
    for (const char* other : {"", "one-handed", "one handed", "horses", "head_armour", "horse ", "21"})
        EXPECT_FALSE(parseKindWord(other)) << other;
}

TEST(ItemKind, WordsForPeople)
{
    struct Case {
        ItemKind kind;
        const char* text;
        // Plural and mass words such as "arrows" and "head armour" take no article, and Unknown
        // turns into a phrase that can follow a noun.
        const char* withArticle;
    };
    const Case cases[] = {
        {ItemKind::Horse, "horse", "a horse"},
        {ItemKind::OneHanded, "one-handed weapon", "a one-handed weapon"},
        {ItemKind::Arrows, "arrows", "arrows"},
        {ItemKind::HeadArmor, "head armour", "head armour"},
        {ItemKind::FootArmor, "foot armour", "foot armour"},
        {ItemKind::Thrown, "thrown weapon", "a thrown weapon"},
        {ItemKind::Animal, "animal", "an animal"},
        {ItemKind::Goods, "goods", "goods"},
        {ItemKind::Unknown, "unknown kind", "of an unknown kind"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindText(c.kind), c.text);
        EXPECT_EQ(kindTextWithArticle(c.kind), c.withArticle);
    }
}

TEST(ItemKind, EachKindIsInTheGroupsAFilterExpects)
{
    // W weapons, A armour, H horses, G goods, - none; indexed by the kind's value.
    const std::string groups = "-HWWWWWWWWWGAAAAWWWGG";
    // Asserted before the loop because the string's length sets how many kinds are checked; a
    // shorter one would skip the last kinds silently.
    ASSERT_EQ(groups.size(), 21u);
    for (size_t value = 0; value < groups.size(); ++value) {
        const auto kind = static_cast<ItemKind>(value);
        SCOPED_TRACE(std::string(kindWord(kind)));
        // The four comparisons together demand exactly one group for a lettered kind and none for
        // "-". Value 7, the shield, has 'W', so it must be in Weapons and out of the other three.
        EXPECT_EQ(inGroup(kind, KindGroup::Weapons), groups[value] == 'W');
        EXPECT_EQ(inGroup(kind, KindGroup::Armour), groups[value] == 'A');
        EXPECT_EQ(inGroup(kind, KindGroup::Horses), groups[value] == 'H');
        EXPECT_EQ(inGroup(kind, KindGroup::Goods), groups[value] == 'G');
    }
}

TEST(ItemKind, GroupWords)
{
    for (KindGroup group : {KindGroup::Weapons, KindGroup::Armour, KindGroup::Horses, KindGroup::Goods})
        EXPECT_EQ(parseGroupWord(groupWord(group)), group);
    EXPECT_EQ(groupWord(KindGroup::Armour), "armour");
    // The American spelling is accepted on input, though groupWord writes "armour".
    EXPECT_EQ(parseGroupWord("Armor"), KindGroup::Armour);
    EXPECT_EQ(parseGroupWord("WEAPONS"), KindGroup::Weapons);
    EXPECT_FALSE(parseGroupWord("weapon"));
    EXPECT_FALSE(parseGroupWord(""));
}

}  // namespace
}  // namespace dv
