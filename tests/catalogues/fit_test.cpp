// Which slot an item goes in and which modifiers it takes, and the sentences the window
// and dvsav give for what does not fit.
#include "catalogue_test_support.h"

#include "catalogues/equipment_slots.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/slot_fit.h"
#include "save/dvsavfile.h"
#include "support/save_builder.h"

#include <string>

namespace dv {
namespace {

using test::TempFolder;

// Builds facts with nothing but a kind. The flags get the same value because the low byte of an
// item's flags is what names its kind, so the two fields agree as they do in facts read from a
// file.
ItemFacts factsOfKind(ItemKind kind)
{
    ItemFacts facts;
    facts.kind = kind;
    facts.flags = static_cast<uint64_t>(kind);
    return facts;
}

TEST(SlotFit, EachKindFitsTheSlotsThatTakeIt)
{
    // One row per kind value, one column per slot 0..8: Y fits, n misfit, ? unknown.
    const char* const table[] = {
        "?????????",  // unknown kind
        "nnnnnnnnY",  // horse
        "YYYYnnnnn",  // one-handed
        "YYYYnnnnn",  // two-handed
        "YYYYnnnnn",  // polearm
        "YYYYnnnnn",  // arrows
        "YYYYnnnnn",  // bolts
        "YYYYnnnnn",  // shield
        "YYYYnnnnn",  // bow
        "YYYYnnnnn",  // crossbow
        "YYYYnnnnn",  // thrown
        "nnnnnnnnn",  // goods
        "nnnnYnnnn",  // head armour
        "nnnnnYnnn",  // body armour
        "nnnnnnYnn",  // foot armour
        "nnnnnnnYn",  // hand armour
        "YYYYnnnnn",  // pistol
        "YYYYnnnnn",  // musket
        "YYYYnnnnn",  // bullets
        "nnnnnnnnn",  // animal
        "nnnnnnnnn",  // book
    };
    // The row number is cast straight to ItemKind, so the rows have to stay in the order of the
    // enum's values, from 0 for unknown to 20 for a book. Row 12, for example, is head armour, and
    // its one Y stands in column 4, the head slot.
    for (size_t value = 0; value < std::size(table); ++value) {
        const ItemFacts facts = factsOfKind(static_cast<ItemKind>(value));
        for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
            SCOPED_TRACE(std::string(kindWord(facts.kind)) + " in slot " + std::to_string(slot));
            // Each row needs one character for every slot; a new slot means a new column in all
            // rows.
            const char expected = table[value][slot];
            const SlotFit fit = slotFit(facts, slot);
            EXPECT_EQ(fit, expected == 'Y' ? SlotFit::Fits : expected == 'n' ? SlotFit::Misfit : SlotFit::Unknown);
        }
    }
}

TEST(SlotFit, UnknownFactsAndSlotsWithoutARuleAreTakenToFit)
{
    // Unknown is an answer of its own, apart from Fits and Misfit: without facts, or for a slot
    // number outside 0 to 8, there is nothing to judge by. A horse in slot 9 is therefore not
    // called a misfit.
    EXPECT_EQ(slotFit(std::nullopt, 4), SlotFit::Unknown);
    EXPECT_EQ(slotFit(factsOfKind(ItemKind::Horse), 9), SlotFit::Unknown);
    EXPECT_EQ(slotFit(factsOfKind(ItemKind::Horse), -1), SlotFit::Unknown);
}

// Item 0 a horse, 1 arrows, 2 without facts.
constexpr std::string_view kItems =
    "itemsfile version 2\n3\n"
    "itm_pony Hill_Pony Hill_Ponies 1 m 0 1 0 600 0 220.0 100 0 20 0 1 100 40 44 0 0 12 0\n 0\n"
    "itm_bodkin Bodkin_Arrows Bodkin_Arrows 1 m 0 5 0 180 0 0.1 100 0 0 0 0 0 0 95 0 30 259 0\n 0\n"
    "itm_odd Odd_Thing\n 0\n";

TEST(SlotFit, CatalogueItemsAndTheSentenceForAMisfit)
{
    TempFolder folder;
    itemdb items;
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("items.txt", kItems))).ok());

    // The same horse in its own slot and on the head, then the item whose line holds no facts.
    EXPECT_EQ(slotFit(items, 0, 8), SlotFit::Fits);
    EXPECT_EQ(slotFit(items, 0, 4), SlotFit::Misfit);
    EXPECT_EQ(slotFit(items, 2, 4), SlotFit::Unknown);
    EXPECT_EQ(slotFit(items, 3, 4), SlotFit::Unknown);  // outside the catalogue
    // Item -1 is an empty slot. It counts as Fits everywhere, unlike index 3 above, which is past
    // the catalogue and gives Unknown.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) EXPECT_EQ(slotFit(items, -1, slot), SlotFit::Fits);

    struct Case {
        int32_t item;
        int slot;
        const char* text;
    };
    // A sentence is due for a Misfit alone; Fits and Unknown both give an empty text. Slot 0 is
    // described as "a weapon", while each armour slot is described by its own kind of armour.
    const Case cases[] = {
        {0, 4, "Hill Pony is a horse, not head armour"},
        {0, 0, "Hill Pony is a horse, not a weapon"},
        {0, 6, "Hill Pony is a horse, not foot armour"},
        {1, 8, "Bodkin Arrows is arrows, not a horse"},
        {1, 5, "Bodkin Arrows is arrows, not body armour"},
        {1, 3, ""},   // fits
        {0, 8, ""},   // fits
        {2, 8, ""},   // facts unknown
        {-1, 4, ""},  // empty slot
    };
    for (const Case& c : cases) EXPECT_EQ(misfitText(items, c.item, c.slot), c.text) << c.item << " in " << c.slot;

    // The sentence uses the display name, translated or not.
    ASSERT_TRUE(items.ApplyLanguage(test::narrowPath(folder.file("lang.csv", "itm_pony|Pony der Berge\n"))));
    // Entry 0 had the name Hill Pony above. The language file replaces the name and leaves the
    // facts alone, so the item is still a horse and the verdict stays the same.
    EXPECT_EQ(misfitText(items, 0, 7), "Pony der Berge is a horse, not hand armour");
}

// Covers the yes or no answer and its sentence together, since callers need the two to agree: the
// text has to be empty exactly where the modifier fits.
TEST(ModifierFit, CatalogueItemsAndTheSentenceForAModifierTheItemDoesNotTake)
{
    TempFolder folder;
    itemdb items;
    // Item 0 takes modifier 2 only (bits 0b100); item 1 has no facts.
    ASSERT_TRUE(items
                    .Load(test::narrowPath(folder.file("items.txt", "itemsfile version 2\n2\n"
                                                   "itm_pony Hill_Pony Hill_Ponies 0 1 0 600 4 220.0 100 0 20 0 1 100 40 "
                                                   "44 0 0 12 0\n 0\n"
                                                   "itm_odd Odd_Thing\n 0\n")))
                    .ok());
    // Four entries, indices 0 to 3. The sentence shows a modifier's name without its "%s"
    // placeholder, so "Lame_%s" becomes "Lame"; the last entry is left with no name at all.
    itemmodiferdb modifiers;
    ASSERT_TRUE(modifiers
                    .Load(test::narrowPath(folder.file("modifiers.txt", "imod_plain %s 1.0 1.0\nimod_lame Lame_%s 0.4 1.0\n"
                                                       "imod_spirited Spirited_%s 1.2 0.6\nimod_odd %s 1.0 1.0\n")))
                    .ok());

    struct Case {
        int32_t item;
        int32_t modifier;
        bool fits;
        const char* text;
    };
    // The pony's bits are 4, so bit 2 is set and modifiers 1, 3 and 40 are refused. Index 40 has
    // no catalogue entry to take a name from, which is why the number itself appears. Modifier 0
    // fits although bit 0 is clear. An empty slot accepts even -56, because there is no item to
    // object.
    const Case cases[] = {
        {0, 1, false, "Hill Pony does not take the modifier Lame"},
        {0, 3, false, "Hill Pony does not take the modifier odd"},  // nothing but "%s": the id
        {0, -56, false, "Hill Pony does not take the modifier -56"},  // outside: its number
        {0, 40, false, "Hill Pony does not take the modifier 40"},
        {0, 0, true, ""},
        {0, 2, true, ""},
        {1, 1, true, ""},   // facts unknown
        {5, 1, true, ""},   // outside the catalogue: facts unknown
        {-1, 1, true, ""},  // an empty slot
        {-1, -56, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " with " + std::to_string(c.modifier));
        EXPECT_EQ(modifierFits(items, c.item, c.modifier), c.fits);
        EXPECT_EQ(modifierMisfitText(items, modifiers, c.item, c.modifier), c.text);
    }
}

// The window (slot tooltips and the status line) and dvsav (show's marks, the edit warning and
// the --strict refusal) take both sentences from slotProblems, the modifier as the save
// holds it: a byte read as signed, so a stored 200 is -56.
TEST(SlotProblems, WindowAndDvsavWordEveryCaseAlike)
{
    TempFolder folder;
    itemdb items;
    // Item 0 a horse taking modifier 2 only; item 1 head armour taking modifier 1 only;
    // item 2 without facts.
    ASSERT_TRUE(items
                    .Load(test::narrowPath(folder.file(
                        "items.txt", "itemsfile version 2\n3\n"
                                     "itm_pony Hill_Pony Hill_Ponies 1 m 0 1 0 600 4 220.0 100 0 20 0 1 100 40 44 0 0 12 0\n 0\n"
                                     "itm_helm Nasal_Helm Nasal_Helms 1 m 0 12 0 90 2 2.0 100 20 0 0 0 0 0 0 0 0 0 0\n 0\n"
                                     "itm_odd Odd_Thing\n 0\n")))
                    .ok());
    itemmodiferdb modifiers;
    ASSERT_TRUE(modifiers
                    .Load(test::narrowPath(folder.file("modifiers.txt", "imod_plain %s 1.0 1.0\nimod_lame Lame_%s 0.4 1.0\n"
                                                                        "imod_spirited Spirited_%s 1.2 0.6\n")))
                    .ok());

    // The first text is about the slot, the second about the modifier, and the third is what the
    // user reads when both are put together.
    struct Case {
        const char* what;
        int32_t item;
        uint8_t storedModifier;  // the byte in the save
        int slot;
        const char* misfit;
        const char* modifierMisfit;
        const char* sentence;
    };
    // A stored 200 becomes 200 - 256 = -56, and 255 becomes -1. Negative modifiers are refused
    // even for the item without facts. Modifier 40 is refused because bit 40 of the helmet is
    // clear, while 100 lies beyond the 64 bits and nothing speaks against it. An empty slot stays
    // silent whatever byte it holds.
    const Case cases[] = {
        {"helmet, stored modifier 200", 1, 200, 4, "", "Nasal Helm does not take the modifier -56",
         "Nasal Helm does not take the modifier -56"},
        {"helmet, stored modifier 255", 1, 255, 4, "", "Nasal Helm does not take the modifier -1",
         "Nasal Helm does not take the modifier -1"},
        {"helmet, modifier it takes", 1, 1, 4, "", "", ""},
        {"helmet, modifier past the catalogue", 1, 40, 4, "", "Nasal Helm does not take the modifier 40",
         "Nasal Helm does not take the modifier 40"},
        {"helmet, modifier past the bits", 1, 100, 4, "", "", ""},
        {"horse on the head, modifier it does not take", 0, 1, 4, "Hill Pony is a horse, not head armour",
         "Hill Pony does not take the modifier Lame",
         "Hill Pony is a horse, not head armour; Hill Pony does not take the modifier Lame"},
        {"horse as a weapon, plain", 0, 0, 0, "Hill Pony is a horse, not a weapon", "",
         "Hill Pony is a horse, not a weapon"},
        {"helmet on the horse, stored modifier 200", 1, 200, 8, "Nasal Helm is head armour, not a horse",
         "Nasal Helm does not take the modifier -56",
         "Nasal Helm is head armour, not a horse; Nasal Helm does not take the modifier -56"},
        {"no facts, stored modifier 200", 2, 200, 4, "", "Odd Thing does not take the modifier -56",
         "Odd Thing does not take the modifier -56"},
        {"empty slot, stored modifier 200", -1, 200, 4, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SaveBuilder builder;
        // The byte goes through a built save and back out through slotModifier, so the step from
        // unsigned byte to signed number is part of what is tested. Passing -56 directly would
        // skip it.
        builder.slot(c.slot, {.item = c.item, .modifier = c.storedModifier});
        Dvsavfile save;
        save.LoadBytes(builder.build(), "sg00.sav");
        // Fatal, because the slot reads below mean nothing unless the loader has found the slots.
        ASSERT_TRUE(save.slotsLocated());
        const SlotProblems problems =
            slotProblems(items, modifiers, save.slotItem(c.slot), save.slotModifier(c.slot), c.slot);
        EXPECT_EQ(problems.misfit, c.misfit);
        EXPECT_EQ(problems.modifierMisfit, c.modifierMisfit);
        // When both texts are present the slot's comes first and "; " joins them. A single text
        // stands alone, without a separator.
        EXPECT_EQ(problems.sentence(), c.sentence);
    }
}

TEST(ModifierFit, BitKOfTheItemSaysWhetherModifierKFits)
{
    ItemFacts item;
    // Bit 63 is the highest there is and needs an unsigned 64-bit shift. Bit 0 is left clear on
    // purpose, to show that plain does not depend on it.
    item.modifierBits = (uint64_t{1} << 63) | (uint64_t{1} << 5) | (uint64_t{1} << 1);
    struct Case {
        int32_t modifier;
        bool fits;
    };
    // The neighbours of each set bit guard against being off by one: 5 fits and 6 does not, 63
    // fits and 62 does not. From 64 on there is no bit to look at, so a shift by the modifier must
    // not be attempted there.
    const Case cases[] = {
        {0, true},  // plain: every item
        {1, true},  {2, false}, {5, true}, {6, false}, {62, false}, {63, true},
        {64, true}, {127, true},  // beyond the bits: nothing says no
        {-1, false}, {-128, false},
    };
    for (const Case& c : cases) EXPECT_EQ(modifierFits(item, c.modifier), c.fits) << c.modifier;
    for (int32_t k : {1, 2, 63, 64}) EXPECT_TRUE(modifierFits(std::nullopt, k)) << k;
    // Missing facts let modifiers through, but a negative number is refused before facts matter.
    EXPECT_FALSE(modifierFits(std::nullopt, -1));
}

TEST(ModifierFit, HowManyModifiersAnItemTakes)
{
    ItemFacts item;
    // Bit 0 is set this time, yet it must not raise the count, since plain is not counted as a
    // modifier taken.
    item.modifierBits = (uint64_t{1} << 63) | (uint64_t{1} << 5) | (uint64_t{1} << 1) | 1;
    struct Case {
        int32_t modifierCount;
        int32_t taken;
    };
    // The catalogue size limits which bits count. With 6 modifiers the indices are 0 to 5, so bits
    // 1 and 5 give 2. With 64, bit 63 joins them and gives 3. Indices from 64 on count as taken,
    // so 100 modifiers give 3 + 36 = 39.
    const Case cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {5, 1}, {6, 2}, {7, 2}, {63, 2}, {64, 3}, {65, 4}, {100, 39},
    };
    for (const Case& c : cases) EXPECT_EQ(modifiersTaken(item, c.modifierCount), c.taken) << c.modifierCount;
    ItemFacts none;
    EXPECT_EQ(modifiersTaken(none, 40), 0);
    // Without facts every modifier except plain counts, hence 40 - 1 = 39. An empty catalogue must
    // still give 0, not -1.
    EXPECT_EQ(modifiersTaken(std::nullopt, 40), 39);
    EXPECT_EQ(modifiersTaken(std::nullopt, 0), 0);
}

}  // namespace
}  // namespace dv
