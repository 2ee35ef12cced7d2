// The argument parser on its own: what each command line becomes, which lines are usage
// errors and that each such message names the problem.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace dv::cli {
namespace {

// Hands word lists to parseArguments and compares the fields it fills, or the outcome's kind, exit
// status and message. Successful lines are checked for their outcome before their fields are read,
// since a failed parse may leave an edit list empty. Slot names become numbers during parsing,
// while items, modifiers and troops stay as the words typed. The mistake tables look for a part of
// the message, so the surrounding wording can change without touching them. The vector is taken by
// value so that a braced list can be passed directly.
ParsedArguments parse(std::vector<std::string> args) { return parseArguments(args); }

TEST(Arguments, OptionsStandBeforeOrAfterTheCommandInBothForms)
{
    // Options are scattered between the operands on purpose. With them taken out, sg00.sav, head,
    // itm_x and imod_y remain, and they must fill save, slot, item and modifier in that order.
    ParsedArguments p = parse({"--game=/g", "set-slot", "--module", "Vale", "sg00.sav", "head", "--language=de", "itm_x",
                               "--documents", "/d", "imod_y", "--codepage", "CP936"});
    // A failed parse ends the test here and prints its message, instead of a row of misleading
    // field mismatches below.
    ASSERT_TRUE(p.outcome) << p.outcome.message();
    const Arguments& a = p.arguments;
    EXPECT_EQ(a.command, Command::SetSlot);
    EXPECT_EQ(a.startup.game, "/g");
    EXPECT_EQ(a.module, "Vale");
    EXPECT_EQ(a.language, "de");
    EXPECT_EQ(a.startup.documents, "/d");
    EXPECT_EQ(a.startup.codepage, "CP936");
    EXPECT_EQ(a.save, "sg00.sav");
    ASSERT_EQ(a.slotEdits.size(), 1u);
    // "head" has become the number 4 by now, so code that uses the edit never sees the slot's
    // name.
    EXPECT_EQ(a.slotEdits[0].slot, 4);
    EXPECT_EQ(a.slotEdits[0].item, "itm_x");
    EXPECT_EQ(a.slotEdits[0].modifier, "imod_y");
}

TEST(Arguments, CommandsTakeTheirOperands)
{
    ParsedArguments stack = parse({"--module", "Vale", "set-stack", "sg.sav", "2", "-5", "+500"});
    ASSERT_TRUE(stack.outcome) << stack.outcome.message();
    // The size is asserted first because indexing an empty vector is undefined behaviour and could
    // crash the whole test program.
    ASSERT_EQ(stack.arguments.stackEdits.size(), 1u);
    // Stack edits keep all three operands as text, even the sign in "+500"; the parser does not
    // turn them into numbers.
    EXPECT_EQ(stack.arguments.stackEdits[0].stack, "2");
    EXPECT_EQ(stack.arguments.stackEdits[0].troop, "-5");  // a negative number is an operand, not an option
    EXPECT_EQ(stack.arguments.stackEdits[0].count, "+500");

    // The last "0" is the item, and no modifier is given, so the modifier checked below is the
    // default "0". The capital in "Horse" shows that slot names are read in any case.
    ParsedArguments slot = parse({"--module", "Vale", "set-slot", "sg.sav", "Horse", "0"});
    ASSERT_TRUE(slot.outcome);
    ASSERT_EQ(slot.arguments.slotEdits.size(), 1u);
    EXPECT_EQ(slot.arguments.slotEdits[0].slot, 8);
    EXPECT_EQ(slot.arguments.slotEdits[0].modifier, "0");

    // edit takes any number of slot and stack edits, in both option forms, and a file.
    ParsedArguments batch = parse({"--module", "M", "EDIT", "sg.sav", "--slot", "horse=none", "--slot=0=itm_1:imod_2",
                                   "--stack", "2=trp_knight:40", "--from", "edits.json"});
    // The command word is in capitals here, and the options after the save must still be read as
    // those of edit.
    ASSERT_TRUE(batch.outcome) << batch.outcome.message();
    EXPECT_EQ(batch.arguments.command, Command::Edit);
    // A repeated --slot adds an edit rather than replacing the one before, and the edits keep the
    // order of the line. This differs from --module or --game, where the last value wins.
    ASSERT_EQ(batch.arguments.slotEdits.size(), 2u);
    EXPECT_EQ(batch.arguments.slotEdits[0].slot, 8);
    EXPECT_EQ(batch.arguments.slotEdits[0].item, "none");
    EXPECT_EQ(batch.arguments.slotEdits[0].modifier, "0");
    // "0=itm_1:imod_2" is split at "=" into slot and item, then at ":" into item and modifier.
    // "horse=none" has no ":" and so gets modifier "0".
    EXPECT_EQ(batch.arguments.slotEdits[1].slot, 0);
    EXPECT_EQ(batch.arguments.slotEdits[1].item, "itm_1");
    EXPECT_EQ(batch.arguments.slotEdits[1].modifier, "imod_2");
    ASSERT_EQ(batch.arguments.stackEdits.size(), 1u);
    EXPECT_EQ(batch.arguments.stackEdits[0].stack, "2");
    EXPECT_EQ(batch.arguments.stackEdits[0].troop, "trp_knight");
    // "2=trp_knight:40" has the same shape as a slot edit, but the part after ":" is the count and
    // has no default.
    EXPECT_EQ(batch.arguments.stackEdits[0].count, "40");
    EXPECT_EQ(batch.arguments.from, "edits.json");

    ParsedArguments list = parse({"--module", "Vale", "catalogue", "troops", "--json"});
    ASSERT_TRUE(list.outcome);
    EXPECT_EQ(list.arguments.catalogue, CatalogueKind::Troops);
    EXPECT_TRUE(list.arguments.json);

    // After "--" everything is an operand, even what looks like an option.
    ParsedArguments dashed = parse({"--module", "Vale", "show", "--", "--odd.sav"});
    ASSERT_TRUE(dashed.outcome) << dashed.outcome.message();
    // The "--" itself is dropped and does not count as the save.
    EXPECT_EQ(dashed.arguments.save, "--odd.sav");
}

TEST(Arguments, HelpNeedsNothingElseAndNamesWhatTheParserKnows)
{
    ParsedArguments whole = parse({"--help"});
    ASSERT_TRUE(whole.outcome);
    // Asserted, not expected, because the loop below dereferences the optional.
    ASSERT_TRUE(whole.helpOrVersion);
    for (const char* word : {"Usage: dvsav [OPTIONS] [COMMAND]", "--module NAME", "--game DIR", "set-stack", "games"})
        EXPECT_NE(whole.helpOrVersion->find(word), std::string::npos) << word << " in:\n" << *whole.helpOrVersion;

    // A command's help, even when its operands and --module are missing.
    ParsedArguments one = parse({"SET-STACK", "-h"});
    ASSERT_TRUE(one.outcome);
    ASSERT_TRUE(one.helpOrVersion);
    // The command was typed in capitals, but the usage line shows it in its own spelling.
    EXPECT_NE(one.helpOrVersion->find("Usage: dvsav set-stack [OPTIONS] SAVE STACK TROOP COUNT"), std::string::npos)
        << *one.helpOrVersion;
    // Here npos is the wanted result: a command's help must leave out options which that command
    // would refuse.
    EXPECT_EQ(one.helpOrVersion->find("--json"), std::string::npos) << "set-stack takes no --json";
}

TEST(Arguments, SlotsByNumberOrNameInSlotOrder)
{
    // The index is the slot number, so the weapon names count from 1 while the numbers count from
    // 0: "weapon1" is slot 0 and "horse" is slot 8.
    const char* names[] = {"weapon1", "weapon2", "weapon3", "weapon4", "head", "body", "leg", "hand", "horse"};
    for (int k = 0; k < 9; ++k) {
        ParsedArguments byName = parse({"--module", "Vale", "set-slot", "s", names[k], "1"});
        ParsedArguments byNumber = parse({"--module", "Vale", "set-slot", "s", std::to_string(k), "1"});
        // Both forms are parsed in each round, so the name and the number are held to the same k
        // and cannot drift apart.
        ASSERT_TRUE(byName.outcome && byNumber.outcome) << names[k];
        EXPECT_EQ(byName.arguments.slotEdits.at(0).slot, k);
        EXPECT_EQ(byNumber.arguments.slotEdits.at(0).slot, k);
    }
}

TEST(Arguments, FiltersAndStrictAreReadForTheirCommands)
{
    ParsedArguments group = parse({"--module", "Vale", "catalogue", "items", "--kind", "Armor", "--find=Helm"});
    ASSERT_TRUE(group.outcome) << group.outcome.message();
    using KindChoice = std::variant<ItemKind, KindGroup>;
    // The expected value is wrapped in an optional so that a missing kind compares unequal instead
    // of being dereferenced. The variant also compares which alternative it holds, so a group
    // never equals a single kind.
    EXPECT_EQ(group.arguments.kind, std::optional<KindChoice>(KindGroup::Armour));
    EXPECT_EQ(group.arguments.find, "Helm");

    struct Case {
        const char* word;
        KindChoice kind;
    };
    // Singular and plural choose different alternatives: "horse" is the one kind, "HORSES" the
    // group. Case does not matter for either.
    const Case cases[] = {
        {"weapons", KindGroup::Weapons},  {"HORSES", KindGroup::Horses}, {"armour", KindGroup::Armour},
        {"goods", KindGroup::Goods},  // the group of goods, animals and books, not the one kind
        {"horse", ItemKind::Horse},       {"Two_Handed", ItemKind::TwoHanded}, {"book", ItemKind::Book},
        {"unknown", ItemKind::Unknown},
    };
    for (const Case& c : cases) {
        ParsedArguments p = parse({"--module", "Vale", "catalogue", "items", "--kind", c.word});
        ASSERT_TRUE(p.outcome) << c.word << ": " << p.outcome.message();
        EXPECT_EQ(p.arguments.kind, std::optional<KindChoice>(c.kind)) << c.word;
    }

    for (const char* command : {"set-slot", "edit"}) {
        // The two commands take different operands, so each needs its own line. The flag stands
        // before the edit option in one and after the last operand in the other.
        ParsedArguments p = std::string(command) == "edit"
                                ? parse({"--module", "Vale", "edit", "s", "--strict", "--slot", "head=1"})
                                : parse({"--module", "Vale", "set-slot", "s", "head", "1", "--strict"});
        ASSERT_TRUE(p.outcome) << command << ": " << p.outcome.message();
        EXPECT_TRUE(p.arguments.strict) << command;
    }
    // Without the flag the field must be false, so strictness is something the user asks for.
    EXPECT_FALSE(parse({"--module", "Vale", "set-slot", "s", "head", "1"}).arguments.strict);
}

// A command line of the wrong shape is a usage error (exit 2); a value in its place that is
// not taken is a bad value, refused with exit 1 like any value the save or catalogue refuses.
TEST(Arguments, MistakesNameTheProblemAndTheirKind)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;  // a part of the message
        // Rows that give no kind are usage errors; a row for a refused value has to say kBad.
        Outcome::Kind kind = Outcome::Kind::Usage;
    };
    constexpr Outcome::Kind kBad = Outcome::Kind::BadValue;
    // An option in the wrong place has two answers. Before the command, --json is met with advice
    // to give it after the command; after a command that does not take it, the message names that
    // command and lists those that do. An empty value is likewise told apart from a missing one:
    // "--module" followed by "" needs a name, while "--module" at the end of the line lacks its
    // NAME.
    const Case cases[] = {
        {{}, "no command given"},
        {{"--module", "Vale"}, "no command given"},
        {{"show", "s"}, "--module NAME is needed"},
        {{"--module", "", "show", "s"}, "--module: needs a name"},
        {{"--module", "Vale", "show"}, "SAVE is required"},
        {{"--module", "Vale", "set-slot", "s", "head"}, "ITEM is required"},
        {{"--module", "Vale", "saves", "extra"}, "not expected: extra"},
        {{"--module", "Vale", "set-stack", "s", "0", "1", "5", "6"}, "not expected: 6"},
        {{"--module", "Vale", "set-stack", "s", "0", "1", "5", "--json"},
         "set-stack takes no --json (it is an option of saves, catalogue, show, games, backups, modules and languages)"},
        {{"--json", "--module", "Vale", "show", "s"}, "--json is an option of saves, catalogue, show, games, backups, modules and languages: give it after the command"},
        {{"--module", "Vale", "show", "s", "--json=yes"}, "json was given a disallowed flag override"},
        {{"--module"}, "--module: 1 required NAME missing"},
        {{"--module", "Vale", "--frob", "show", "s"}, "unknown option --frob"},
        {{"--module", "Vale", "show", "s", "--frob=1"}, "unknown option --frob"},
        {{"--module", "Vale", "list"}, "unknown command 'list'"},
        {{"--module", "Vale", "catalogue", "weapons"}, "unknown catalogue 'weapons'; use items, modifiers or troops", kBad},
        {{"--module", "Vale", "set-slot", "s", "10", "1"}, "unknown slot '10'", kBad},
        {{"--module", "Vale", "set-slot", "s", "", "1"}, "unknown slot ''", kBad},
        {{"--module", "Vale", "edit", "s"}, "edit: give the edits with --slot, --stack, --bag, --gold, --attribute, --skill, --proficiency or --from"},
        {{"--module", "Vale", "show", "s", "--slot", "head=1"}, "show takes no --slot (it is an option of edit)"},
        {{"--module", "Vale", "edit", "s", "--slot", "head"}, "--slot 'head' must be SLOT=ITEM or SLOT=ITEM:MODIFIER", kBad},
        {{"--module", "Vale", "edit", "s", "--slot", "feet=1"}, "unknown slot 'feet'", kBad},
        {{"--module", "Vale", "edit", "s", "--slot", "head=1:"}, "--slot 'head=1:' must be SLOT=ITEM", kBad},
        {{"--module", "Vale", "edit", "s", "--stack", "2=trp_knight"}, "--stack '2=trp_knight' must be STACK=TROOP:COUNT", kBad},
        {{"--module", "Vale", "edit", "s", "--stack", "=1:5"}, "--stack '=1:5' must be STACK=TROOP:COUNT", kBad},
        {{"--module", "Vale", "edit", "s", "--from", ""}, "--from: needs a file"},
        {{"--module", "Vale", "--game", "", "saves"}, "--game: needs a folder"},
        {{"--module", "Vale", "--documents", "", "saves"}, "--documents: needs a folder"},
        {{"--module", "Vale", "--codepage", "", "saves"}, "--codepage: needs a name"},
        {{"--module", "Vale", "--language", "", "saves"}, "--language: needs a name"},
        {{"--module", "Vale", "catalogue", "items", "--kind", "swords"}, "unknown kind 'swords'", kBad},
        {{"--module", "Vale", "catalogue", "items", "--kind", ""}, "unknown kind ''", kBad},
        {{"--module", "Vale", "catalogue", "troops", "--kind", "horse"}, "--kind is for catalogue items"},
        {{"--module", "Vale", "saves", "--find", "x"}, "saves takes no --find (it is an option of catalogue)"},
        {{"--module", "Vale", "add", "s", "1", "--strict"}, "add takes no --strict (it is an option of set-slot, set-stack and edit)"},
        {{"--strict", "--module", "Vale", "set-slot", "s", "head", "1"}, "--strict is an option of set-slot, set-stack and edit: give it after the command"},
        {{"--module", "Vale", "catalogue", "items", "--strict"}, "catalogue takes no --strict"},
        {{"--version=1"}, "version was given a disallowed flag override"},
        {{"--module", "Vale", "restore"}, "SAVE is required"},
        {{"--module", "Vale", "restore", "s", "b", "c"}, "not expected: c"},
        {{"--module", "Vale", "backups", "s", "--keep-backups", "3"}, "backups takes no --keep-backups"},
        {{"--module", "Vale", "restore", "s", "--keep-backups"}, "--keep-backups: 1 required N missing"},
        {{"--module", "Vale", "restore", "s", "--keep-backups", "-1"}, "--keep-backups '-1' must be a whole number from 0", kBad},
        {{"--module", "Vale", "set-slot", "s", "0", "1", "--keep-backups", "few"}, "--keep-backups 'few' must be a whole number from 0", kBad},
        {{"--module", "Vale", "modules", "extra"}, "not expected: extra"},
        {{"--module", "Vale", "languages", "--strict"}, "languages takes no --strict"},
    };
    for (const Case& c : cases) {
        // The words of the line are printed with a failure because several rows expect the same or
        // similar messages.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ParsedArguments p = parse(c.args);
        EXPECT_EQ(p.outcome.kind(), c.kind) << c.message;
        // The exit status follows from the kind: 2 for Usage, and 1 for BadValue, the other kind
        // in this table.
        EXPECT_EQ(p.outcome.exitStatus(), c.kind == Outcome::Kind::Usage ? 2 : 1);
        // The row's text may stand anywhere in the message; npos means that it is missing.
        EXPECT_NE(p.outcome.message().find(c.message), std::string::npos) << p.outcome.message();
    }
}

TEST(Arguments, AValueGivenTwiceCountsTheLastTime)
{
    // The repeats cross the command and mix the two forms: "Vale" before the command gives way to
    // "Trial" after it, and "--game /a" to "--game=/b".
    ParsedArguments p = parse({"--module", "Vale", "--game", "/a", "show", "s", "--module", "Trial", "--game=/b"});
    ASSERT_TRUE(p.outcome) << p.outcome.message();
    EXPECT_EQ(p.arguments.module, "Trial");
    EXPECT_EQ(p.arguments.startup.game, "/b");
}

// On every system a word starting with "/" is a path (Wine users give /home/...), not an option.
TEST(Arguments, AWordStartingWithASlashIsAnOperand)
{
    // Slash words appear in both roles here, as the value of --game and as the save operand.
    ParsedArguments p = parse({"--game", "/games/Dremvale", "--module", "Vale", "set-slot", "/saves/sg00.sav", "0", "5"});
    ASSERT_TRUE(p.outcome) << p.outcome.message();
    EXPECT_EQ(p.arguments.save, "/saves/sg00.sav");
    EXPECT_EQ(p.arguments.startup.game, "/games/Dremvale");
}

TEST(Arguments, BagEditsAndAdd)
{
    // "95" is the last bag slot, and "+7" shows that a plus sign is allowed in a slot number. One
    // of the three uses the "=" form, where only the first "=" ends the option's name.
    ParsedArguments edit = parse({"--module", "M", "edit", "sg.sav", "--bag", "0=none", "--bag=95=itm_1:imod_2", "--bag", "+7=3"});
    ASSERT_TRUE(edit.outcome) << edit.outcome.message();
    ASSERT_EQ(edit.arguments.bagEdits.size(), 3u);
    EXPECT_EQ(edit.arguments.bagEdits[0].slot, 0);
    EXPECT_EQ(edit.arguments.bagEdits[0].item, "none");
    EXPECT_EQ(edit.arguments.bagEdits[0].modifier, "0");
    EXPECT_EQ(edit.arguments.bagEdits[1].slot, 95);
    EXPECT_EQ(edit.arguments.bagEdits[1].item, "itm_1");
    EXPECT_EQ(edit.arguments.bagEdits[1].modifier, "imod_2");
    // The source is the edit written as option, space and value, although this one was typed as
    // "--bag=95=...". Both forms thus give the same text.
    EXPECT_EQ(edit.arguments.bagEdits[1].source, "--bag 95=itm_1:imod_2");
    EXPECT_EQ(edit.arguments.bagEdits[2].slot, 7);
    // Bag edits have a list of their own. Bag slot 0 and equipment slot 0 are different places, so
    // a mix-up would change the wrong item.
    EXPECT_TRUE(edit.arguments.slotEdits.empty());

    ParsedArguments add = parse({"--module", "M", "add", "sg.sav", "itm_spear", "imod_heavy", "--count", "5"});
    ASSERT_TRUE(add.outcome) << add.outcome.message();
    EXPECT_EQ(add.arguments.command, Command::Add);
    EXPECT_EQ(add.arguments.save, "sg.sav");
    EXPECT_EQ(add.arguments.addItem, "itm_spear");
    EXPECT_EQ(add.arguments.addModifier, "imod_heavy");
    // The count is already a number here, while the count of a stack edit stays text.
    EXPECT_EQ(add.arguments.addCount, 5);

    ParsedArguments one = parse({"--module", "M", "add", "sg.sav", "3"});
    ASSERT_TRUE(one.outcome) << one.outcome.message();
    // With neither modifier nor count on the line, the defaults are modifier "0" and a single
    // item.
    EXPECT_EQ(one.arguments.addModifier, "0");
    EXPECT_EQ(one.arguments.addCount, 1);
    // More than the bag can hold is the save's answer, not a usage error.
    EXPECT_EQ(parse({"--module", "M", "add", "sg.sav", "3", "--count=99999999999"}).arguments.addCount, INT32_MAX);

    struct Case {
        std::vector<std::string> args;
        std::string message;
        Outcome::Kind kind = Outcome::Kind::Usage;
    };
    constexpr Outcome::Kind kBad = Outcome::Kind::BadValue;
    // The bag bounds are tested just outside both ends, with 96 and -1. The "-1=1" after --bag is
    // taken as its value, not as an unknown option, so the message is about the slot. A count of 0
    // is refused because counts start at 1, whereas --keep-backups starts at 0.
    const Case mistakes[] = {
        {{"--module", "M", "edit", "s", "--bag", "96=1"}, "unknown bag slot '96'; use 0 to 95", kBad},
        {{"--module", "M", "edit", "s", "--bag", "-1=1"}, "unknown bag slot '-1'", kBad},
        {{"--module", "M", "edit", "s", "--bag", "head=1"}, "unknown bag slot 'head'", kBad},
        {{"--module", "M", "edit", "s", "--bag", "4"}, "--bag '4' must be N=ITEM or N=ITEM:MODIFIER", kBad},
        {{"--module", "M", "edit", "s", "--bag", "4=1:"}, "--bag '4=1:' must be N=ITEM", kBad},
        {{"--module", "M", "show", "s", "--bag", "4=1"}, "show takes no --bag (it is an option of edit)"},
        {{"--module", "M", "add", "s"}, "ITEM is required"},
        {{"--module", "M", "add", "s", "1", "2", "3"}, "not expected: 3"},
        {{"--module", "M", "add", "s", "1", "--count", "0"}, "--count '0' must be a whole number from 1", kBad},
        {{"--module", "M", "add", "s", "1", "--count", "two"}, "--count 'two' must be a whole number from 1", kBad},
        {{"--module", "M", "add", "s", "1", "--count"}, "--count: 1 required K missing"},
        {{"--module", "M", "edit", "s", "--bag", "1=1", "--count", "2"}, "edit takes no --count (it is an option of add)"},
        {{"--module", "M", "add", "s", "1", "--json"}, "add takes no --json"},
    };
    for (const Case& c : mistakes) {
        ParsedArguments p = parse(c.args);
        EXPECT_EQ(p.outcome.kind(), c.kind) << c.message;
        EXPECT_NE(p.outcome.message().find(c.message), std::string::npos) << p.outcome.message();
    }
}

TEST(Arguments, IntegersAreWholeDecimalNumbersThatClamp)
{
    struct Case {
        const char* text;
        // Empty means that the text is no number at all, which differs from a number out of range:
        // that one still has a value.
        std::optional<int64_t> value;
    };
    // Twenty nines exceed the 64-bit range and give INT64_MAX, or INT64_MIN with a minus sign,
    // rather than an error. Leading zeros are plain decimal, so "007" is 7. Spaces are not
    // trimmed, and a sign without digits is refused.
    const Case cases[] = {
        {"0", 0},
        {"-17", -17},
        {"+3", 3},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"itm_1", std::nullopt},
    };
    // The quotes make an empty text or a stray space visible in the failure message.
    for (const Case& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace dv::cli
