// `show SAVE`: the nine editable slots and the party stacks of one save, with names: each
// slot's item as the game names it with its modifier, and a mark where the item does not fit
// the slot or the modifier the item. A file where either part cannot be located is no save,
// as in the window. The bag is shown too; one that is not located is reported with its reason.
#include "catalogues/equipment_slots.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"
#include "catalogues/slot_fit.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/save_text.h"
#include "save/save_header.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace dv::cli {
namespace {

// The skills shown: those skills.txt marks in use, or, without it, every one of the 42.
std::vector<int> shownSkills(const skilldb& skills)
{
    // The indexes come out in ascending order. The JSON and the text both take this list, so they
    // show the same skills.
    std::vector<int> shown;
    for (int s = 0; s < CharacterLayout::kSkills; ++s)
        if (skills.shown(s)) shown.push_back(s);
    return shown;
}

// "header": the save's header, null when it has none.
Json headerJson(const SaveDocument& document)
{
    const std::optional<SaveHeader>& header = document.header();
    if (!header) return nullptr;
    // Both names go in without utf8(), which the catalogues' texts need: the header's are UTF-8
    // already.
    return {{"version", header->version}, {"save_name", header->saveName}, {"player_name", header->playerName},
            {"level", header->level}, {"game_hours", header->gameHours}};
}

// "character": the character's values, null (with "character_missing") when not located.
void addCharacter(Json& shown, const GameModule& module, const SaveDocument& document)
{
    const CharacterRecord& record = document.character();
    // The reason is stored beside the null, and the return keeps characterValues from being asked
    // about a record that was not located.
    if (!record.located()) {
        shown["character"] = nullptr;
        shown["character_missing"] = record.problem();
        return;
    }
    const CharacterValues values = document.characterValues();
    Json attributes = Json::object();
    // Each attribute's name becomes a key, so a reader of the JSON needs no index. The name array
    // and the value array must keep the same order.
    for (int i = 0; i < CharacterLayout::kAttributes; ++i)
        attributes[std::string(CharacterLayout::kAttributeNames[static_cast<size_t>(i)])] = values.attributes[static_cast<size_t>(i)];
    Json proficiencies = Json::object();
    for (int i = 0; i < CharacterLayout::kProficiencies; ++i)
        proficiencies[std::string(CharacterLayout::kProficiencyNames[static_cast<size_t>(i)])] =
            values.proficiencies[static_cast<size_t>(i)];
    Json skills = Json::array();
    // A shown skill can lie past the end of the catalogue, so an index at or above Count() gets a
    // null id, while its name still comes from shownName.
    for (int s : shownSkills(module.skills))
        skills.push_back({{"index", s},
                          {"id", s < module.skills.Count() ? Json(utf8(module.skills.Id(s))) : Json(nullptr)},
                          {"name", utf8(module.skills.shownName(s))},
                          {"level", values.skills[static_cast<size_t>(s)]}});
    // The three containers are moved in, so they must not be used after this statement.
    shown["character"] = {{"level", values.level},           {"gold", values.gold},
                          {"experience", values.experience}, {"hit_points", values.hitPoints},
                          {"faction", values.faction},       {"attributes", std::move(attributes)},
                          {"skills", std::move(skills)},     {"proficiencies", std::move(proficiencies)}};
}

// Writes the header line when there is one, then either the reason the character is missing or its
// values. The character's faction appears only in the JSON.
void writeCharacterText(const CommandContext& context, const SaveDocument& document)
{
    if (const std::optional<SaveHeader>& header = document.header())
        context.out << "save: " << describeSaveHeader(*header) << '\n';
    const CharacterRecord& record = document.character();
    if (!record.located()) {
        context.out << record.problem() << '\n';
        return;
    }
    const CharacterValues values = document.characterValues();
    context.out << "character: level " << values.level << ", gold " << values.gold << ", experience "
                << values.experience << ", hit points " << values.hitPoints << '\n';
    context.out << "attributes:";
    for (int i = 0; i < CharacterLayout::kAttributes; ++i)
        context.out << (i ? ", " : " ") << CharacterLayout::kAttributeNames[static_cast<size_t>(i)] << ' '
                    << values.attributes[static_cast<size_t>(i)];
    // The line break closes the attributes line, which the loop above leaves open; the next
    // heading does the same for the skills.
    context.out << "\nskills:";
    // The first skill shown need not be index 0, so a flag picks the separator here, where the
    // other loops can test i.
    bool first = true;
    for (int s : shownSkills(context.module.skills)) {
        // The conversion to int makes the level print as a number even where it is held in a byte,
        // which a stream would write as a character.
        context.out << (first ? " " : ", ") << shownName(context.module.skills.shownName(s)) << ' '
                    << int {values.skills[static_cast<size_t>(s)]};
        first = false;
    }
    context.out << "\nproficiencies:";
    for (int i = 0; i < CharacterLayout::kProficiencies; ++i)
        context.out << (i ? ", " : " ") << CharacterLayout::kProficiencyNames[static_cast<size_t>(i)] << ' '
                    << values.proficiencies[static_cast<size_t>(i)];
    context.out << '\n';
}

// An equipment or bag slot's item and modifier with their names: the catalogues' texts as
// the files have them, and the name as the game shows it. An empty slot (item -1) names
// neither item nor modifier.
void addItemNames(Json& entry, const GameModule& module, int32_t item, int32_t modifier)
{
    // -1 is no index into the catalogues, so the catalogue names are looked up only for a filled
    // slot. The numbers and shown_name are given in both cases, which keeps a leftover modifier of
    // an empty slot visible.
    const bool empty = item == SaveDocument::kEmptyItem;
    entry["item"] = item;
    entry["item_name"] = empty ? Json(nullptr) : Json(utf8(module.items.Name(item)));
    entry["modifier"] = modifier;
    entry["modifier_name"] = empty ? Json(nullptr) : Json(utf8(module.modifiers.Name(modifier)));
    entry["shown_name"] = utf8(shownItemName(module.items, module.modifiers, item, modifier));
}

// "bag": all 96 slots, or null with "bag_missing" saying why.
void addBag(Json& shown, const GameModule& module, const SaveDocument& document)
{
    // A save loads even when its bag was not located, so this has to be asked before the content
    // is read.
    if (!document.bagLocated()) {
        shown["bag"] = nullptr;
        shown["bag_missing"] = utf8(document.bagProblem());
        return;
    }
    Json bag = Json::array();
    // The JSON lists empty slots as well, so an entry's place in the array equals its slot number;
    // the text form leaves them out.
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot) {
        const SlotContent content = document.bagContent(slot);
        Json entry = {{"slot", slot}};
        addItemNames(entry, module, content.item, content.modifier);
        entry["aux"] = int {content.aux};
        bag.push_back(std::move(entry));
    }
    shown["bag"] = std::move(bag);
}

// The used bag slots, after a line that counts them.
void writeBagText(const CommandContext& context, const SaveDocument& document)
{
    if (!document.bagLocated()) {
        context.out << "bag: not located (" << document.bagProblem() << ")\n";
        return;
    }
    // The document counts the empty slots and the used ones are the rest: with 90 of 96 empty the
    // line reads "bag: 6 of 96 slots used".
    const int used = SaveDocument::kBagSlots - document.emptyBagSlots();
    context.out << "bag: " << used << " of " << SaveDocument::kBagSlots << " slots used\n";
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot)
        if (document.bagContent(slot).item != SaveDocument::kEmptyItem)
            context.out << "bag " << slot << ": " << describeBagSlot(context.module, document, slot) << '\n';
}

// Builds the whole object before printing it, while writeText streams as it goes. Catalogue names
// pass through utf8() because they are held in the narrow character set.
void writeJson(const CommandContext& context, const SaveDocument& document)
{
    const GameModule& module = context.module;
    Json slots = Json::array();
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot) {
        const int32_t item = document.slotItem(slot);
        const int32_t modifier = document.slotModifier(slot);
        Json entry = {{"slot", slot}, {"name", std::string(slotName(slot))}};
        addItemNames(entry, module, item, modifier);
        // The JSON gives the verdicts as booleans; the reasons in words appear only in the text
        // form, through slotMarks. A result other than Misfit counts as fitting.
        entry["fits"] = slotFit(module.items, item, slot) != SlotFit::Misfit;
        entry["modifier_fits"] = modifierFits(module.items, item, modifier);
        slots.push_back(std::move(entry));
    }
    Json party = Json::array();
    for (int stack = 0; stack < document.stacks(); ++stack) {
        const StackContent content = document.stackContent(stack);
        // troop_name is the catalogue's text and shown_name the form the text output prints. hero
        // tells what the catalogue says of the troop, not whether the hero rule objects to the
        // stack, which only stackMarks reports.
        party.push_back({{"stack", stack},
                         {"troop", content.troop},
                         {"troop_name", utf8(module.troops.Name(content.troop))},
                         {"shown_name", utf8(shownName(module.troops.Name(content.troop)))},
                         {"count", content.count},
                         {"wounded", content.wounded},
                         {"prisoner", content.prisoners()},
                         {"hero", module.troops.isHero(content.troop)}});
    }
    // party_bound tells how the end of the party was found: from a stored value, or else by
    // walking the stacks.
    Json shown = {{"file", utf8(paths::shown(document.fileSystemPath()))},
                  {"size", document.image().Size()},
                  {"slots", std::move(slots)},
                  {"party_bound", document.partyBound() == Dvsavfile::PartyBound::Stored ? "stored" : "walk"},
                  {"party", std::move(party)}};
    // The bag, the header and the character can each be missing. Each then becomes null, so these
    // three keys are present for every save shown.
    addBag(shown, module, document);
    shown["header"] = headerJson(document);
    addCharacter(shown, module, document);
    printJson(context.out, shown);
}

// Goes through file, character, slots, party and bag in that order. A missing bag or character
// costs one line with the reason, and the other parts are still written.
void writeText(const CommandContext& context, const SaveDocument& document)
{
    context.out << "file: " << paths::shown(document.fileSystemPath()) << '\n' << "size: " << document.image().Size() << '\n';
    writeCharacterText(context, document);
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot)
        context.out << "slot " << slot << ' ' << slotName(slot) << ": " << describeSlot(context.module, document, slot)
                    << slotMarks(context.module, document, slot) << '\n';
    context.out << "party: " << document.stacks() << (document.stacks() == 1 ? " stack" : " stacks") << '\n';
    for (int stack = 0; stack < document.stacks(); ++stack)
        context.out << "stack " << stack << ": " << describeStack(context.module, document, stack)
                    << stackMarks(context.module, document, stack) << '\n';
    writeBagText(context, document);
}

}  // namespace

Outcome runShow(const CommandContext& context)
{
    SaveDocument document;
    // A failed load returns before any output, so out stays empty for a file that is no save.
    // Nothing here writes the document back.
    if (Status loaded = document.load(context.module.savePath(context.args.save), context.module.counts()); !loaded)
        return Outcome::failure(loaded);
    if (context.args.json)
        writeJson(context, document);
    else
        writeText(context, document);
    return {};
}

}  // namespace dv::cli
