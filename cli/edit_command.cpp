// `set-slot`, `set-stack`, `edit` and `add`: the window's slot, stack and bag edits, then one
// save. Every edit is checked and made in memory first; one that cannot be made means nothing
// is written (all or nothing), and the message names that edit. One backup and one write for
// the whole batch; a batch that changes no byte writes nothing. An item put where it does not
// fit, or with a modifier it does not take, is warned of, or refused under --strict.
#include "catalogues/equipment_slots.h"
#include "catalogues/slot_fit.h"
#include "cli/catalogue_reference.h"
#include "cli/commands.h"
#include "cli/save_text.h"
#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "save/hero_rule.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace dv::cli {
namespace {

// An item text that empties the slot: "none" in any case, 0 (the item list's first entry,
// which the window treats as no item) and -1 (what an empty slot stores).
bool meansEmpty(const std::string& item)
{
    std::optional<int64_t> number = parseInteger(item);
    return isWord(item, "none") || number == int64_t {0} || number == int64_t {-1};
}

// A number of `file` that must lie in [first, last]: malformed and out-of-range values fail
// alike, naming the value.
Outcome readNumber(const std::string& file, const std::string& what, const std::string& text, int64_t first,
                   int64_t last, int64_t& value)
{
    std::optional<int64_t> number = parseInteger(text);
    if (!number || *number < first || *number > last)
        return Outcome::failure(paths::shown(file) + ": " + what + " '" + text + "' is not a number from " +
                                std::to_string(first) + " to " + std::to_string(last));
    value = *number;
    return {};
}

// A failed edit, named as the user wrote it when it came with others.
Outcome named(const std::string& source, const Outcome& outcome)
{
    return source.empty() ? outcome : Outcome::failure(source + ": " + outcome.message());
}

// The item (-1 for empty) and modifier an ITEM and MODIFIER text name.
Outcome resolveChoice(const GameModule& module, const std::string& itemText, const std::string& modifierText,
                      int32_t& item, int32_t& modifier)
{
    item = SaveDocument::kEmptyItem;
    if (!meansEmpty(itemText)) {
        if (Outcome found = resolveReference(itemText, catalogueRef("item", module.itemFile(), module.items), item); !found)
            return found;
        item = SaveDocument::slotItemForChoice(item);  // an id naming entry 0 empties the slot too
    }
    modifier = 0;
    if (!isWord(modifierText, "none")) {
        if (Outcome found = resolveReference(modifierText,
                                             catalogueRef("modifier", module.modifierFile(), module.modifiers), modifier);
            !found)
            return found;
    }
    return {};
}

// A doubtful edit (`what` says why) is written all the same, as the window lets it be, with a
// warning on `err`; under --strict the edit fails instead.
Outcome warnOrRefuse(const CommandContext& context, const std::string& source, const std::string& what)
{
    if (context.args.strict) return named(source, Outcome::failure(what + " (--strict: nothing written)"));
    context.err << "dvsav: warning: " << (source.empty() ? "" : source + ": ") << what << '\n';
    return {};
}

// An item that does not fit its slot, or a modifier its item does not take, is doubtful.
Outcome judgeSlot(const CommandContext& context, const SaveDocument& document, const SlotEditRequest& request)
{
    const std::string said = slotProblems(context.module.items, context.module.modifiers, document.slotItem(request.slot),
                                          document.slotModifier(request.slot), request.slot)
                                 .sentence();
    if (said.empty()) return {};
    return warnOrRefuse(context, request.source,
                        paths::shown(document.path()) + ": slot " + std::to_string(request.slot) + " " +
                            std::string(slotName(request.slot)) + ": " + said);
}

// Makes one slot edit in the document; `line` receives what the output says of it.
Outcome applySlot(const CommandContext& context, SaveDocument& document, const SlotEditRequest& request,
                  std::string& line)
{
    const GameModule& module = context.module;
    if (request.fromDocument && parseInteger(request.item) == int64_t {document.slotItem(request.slot)} &&
        parseInteger(request.modifier) == int64_t {document.slotModifier(request.slot)})
        return {};
    int32_t item = SaveDocument::kEmptyItem;
    int32_t modifier = 0;
    if (Outcome resolved = resolveChoice(module, request.item, request.modifier, item, modifier); !resolved)
        return named(request.source, resolved);
    const std::string before = describeSlot(module, document, request.slot);
    if (Status edited = document.setSlot(request.slot, item, modifier); !edited)
        return named(request.source, Outcome::failure(edited));
    // Judged once made, on what the slot now holds (a modifier of 128 or more reads back
    // negative); a refusal leaves the batch unwritten like any failure.
    if (Outcome judged = judgeSlot(context, document, request); !judged) return judged;
    line = "slot " + std::to_string(request.slot) + " " + std::string(slotName(request.slot)) + ": " +
           describeSlot(module, document, request.slot) + ", was " + before;
    return {};
}

// Makes one bag slot edit (request.slot is the bag slot) in the document, as applySlot.
Outcome applyBag(const GameModule& module, SaveDocument& document, const SlotEditRequest& request, std::string& line)
{
    const SlotContent held = document.bagContent(request.slot);
    if (request.fromDocument && document.bagLocated() && parseInteger(request.item) == int64_t {held.item} &&
        parseInteger(request.modifier) == int64_t {held.modifier})
        return {};
    int32_t item = SaveDocument::kEmptyItem;
    int32_t modifier = 0;
    if (Outcome resolved = resolveChoice(module, request.item, request.modifier, item, modifier); !resolved)
        return named(request.source, resolved);
    const std::string before = describeBagSlot(module, document, request.slot);
    if (Status edited = document.setBagSlot(request.slot, item, modifier); !edited)
        return named(request.source, Outcome::failure(edited));
    line = "bag " + std::to_string(request.slot) + ": " + describeBagSlot(module, document, request.slot) + ", was " +
           before;
    return {};
}

// A hero put into a stack of more than one, or into the party where it stands already, is
// doubtful as a misfit slot is.
Outcome judgeStack(const CommandContext& context, const SaveDocument& document, const StackEditRequest& request,
                   int stack)
{
    const std::string said = heroProblem(document, context.module.troops, stack);
    if (said.empty()) return {};
    return warnOrRefuse(context, request.source, paths::shown(document.path()) + ": stack " + std::to_string(stack) + ": " + said);
}

Outcome applyStack(const CommandContext& context, SaveDocument& document, const StackEditRequest& request,
                   std::string& line)
{
    const GameModule& module = context.module;
    // A stack that is no number is out of the party like one beyond its end.
    const int64_t stack = parseInteger(request.stack).value_or(-1);
    if (request.fromDocument && stack >= 0 && stack < document.stacks() &&
        parseInteger(request.troop) == int64_t {document.stackTroop(static_cast<int>(stack))} &&
        parseInteger(request.count) == int64_t {document.stackCount(static_cast<int>(stack))})
        return {};
    int32_t troop = 0;
    if (Outcome found = resolveReference(request.troop, catalogueRef("troop", module.troopFile(), module.troops), troop);
        !found)
        return named(request.source, found);
    int64_t count = 0;
    if (Outcome number = readNumber(document.path(), "count", request.count, SaveDocument::kMinStackCount, SaveDocument::kMaxStackCount, count);
        !number)
        return named(request.source, number);
    const int index = static_cast<int>(std::clamp<int64_t>(stack, -1, std::numeric_limits<int32_t>::max()));
    const bool inParty = index >= 0 && index < document.stacks();
    const std::string before = inParty ? describeStack(module, document, index) : std::string();
    if (Status edited = document.setStack(index, troop, static_cast<int32_t>(count)); !edited) {
        if (inParty) return named(request.source, Outcome::failure(edited));
        const std::string holds = document.stacks() > 0
                                      ? "it holds stacks 0 to " + std::to_string(document.stacks() - 1)
                                      : std::string("it holds no stacks");
        return named(request.source, Outcome::failure(paths::shown(document.path()) + ": stack '" + request.stack +
                                                      "' is not in the party (" + holds + ")"));
    }
    if (Outcome judged = judgeStack(context, document, request, index); !judged) return judged;
    line = "stack " + std::to_string(index) + ": " + describeStack(module, document, index) + ", was " + before;
    return {};
}

// The stat an edit names: gold, an attribute or proficiency by its name (any letter case), a
// skill in use by its id in skills.txt or its number.
Outcome resolveStat(const GameModule& module, const SaveDocument& document, const CharacterEditRequest& request,
                    CharacterStat& stat)
{
    const auto byName = [&](const auto& names, CharacterStat::Field field, const char* what) -> Outcome {
        for (size_t i = 0; i < names.size(); ++i)
            if (equalIgnoringAsciiCase(names[i], request.name)) {
                stat = {field, static_cast<int>(i)};
                return {};
            }
        std::string known;
        for (std::string_view name : names) known += (known.empty() ? "" : ", ") + std::string(name);
        return Outcome::failure(paths::shown(document.path()) + ": no " + what + " '" + request.name + "' (" + known + ")");
    };
    if (request.field == "gold") {
        stat = {CharacterStat::Field::Gold, 0};
        return {};
    }
    if (request.field == "attribute") return byName(CharacterLayout::kAttributeNames, CharacterStat::Field::Attribute, "attribute");
    if (request.field == "proficiency")
        return byName(CharacterLayout::kProficiencyNames, CharacterStat::Field::Proficiency, "proficiency");
    int32_t skill = module.skills.findId(request.name);
    if (skill < 0) {
        const std::optional<int64_t> number = parseInteger(request.name);
        skill = number && *number >= 0 && *number < CharacterLayout::kSkills ? static_cast<int32_t>(*number) : -1;
    }
    if (skill < 0 || !module.skills.shown(skill))
        return Outcome::failure(paths::shown(document.path()) + ": no skill in use is '" + request.name +
                                "' (an id of skills.txt or a number from 0 to " +
                                std::to_string(CharacterLayout::kSkills - 1) + ")");
    stat = {CharacterStat::Field::Skill, skill};
    return {};
}

// Makes one edit of the character; `line` receives what the output says of it. A skill above
// the level skills.txt lets it reach is doubtful, as a misfit slot is.
Outcome applyCharacter(const CommandContext& context, SaveDocument& document, const CharacterEditRequest& request,
                       std::string& line)
{
    CharacterStat stat;
    if (Outcome resolved = resolveStat(context.module, document, request, stat); !resolved)
        return named(request.source, resolved);
    const std::string name = context.module.characterStatName(stat);
    char* end = nullptr;
    const double value = std::strtod(request.value.c_str(), &end);
    if (request.value.empty() || end != request.value.c_str() + request.value.size())
        return named(request.source, Outcome::failure(paths::shown(document.path()) + ": " + name + " '" +
                                                      request.value + "' is not a number"));
    const double before = document.characterValue(stat);
    if (request.fromDocument && document.character().located() && before == value) return {};
    if (Status edited = document.setCharacterValue(stat, value); !edited)
        return named(request.source, Outcome::failure(edited));
    if (const std::string doubt = context.module.characterEditDoubt(stat, value); !doubt.empty())
        if (Outcome judged = warnOrRefuse(context, request.source, paths::shown(document.path()) + ": " + doubt); !judged)
            return judged;
    std::ostringstream text;
    text << name << ": " << document.characterValue(stat) << ", was " << before;
    line = text.str();
    return {};
}

// A number or a text of a JSON field, as the user would have typed it.
std::string fieldText(const nlohmann::json& field)
{
    if (field.is_number_integer()) return std::to_string(field.get<int64_t>());
    if (field.is_string()) return field.get<std::string>();
    return field.dump();
}

// The edits of a JSON document in the shape `show --json` prints: its "slots" (slot, item,
// modifier), "party" (stack, troop, count) and "bag" (slot, item, modifier; null when the
// save shown had no bag); other fields are ignored.
Outcome readEditsFile(const std::string& file, std::vector<SlotEditRequest>& slots, std::vector<StackEditRequest>& stacks,
                      std::vector<SlotEditRequest>& bag, std::vector<CharacterEditRequest>& character)
{
    std::string text;
    if (Status read = readWholeFile(paths::resolve(file), file, text); !read) return Outcome::failure(read);
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Outcome::failure(paths::shown(file) + ": not a JSON object in the shape that show --json prints");
    const auto need = [&](const nlohmann::json& entry, const char* key, const std::string& where) -> Outcome {
        if (!entry.is_object() || !entry.contains(key))
            return Outcome::failure(paths::shown(file) + ": " + where + " has no \"" + key + "\"");
        return {};
    };
    if (document.contains("slots")) {
        const nlohmann::json& array = document["slots"];
        if (!array.is_array()) return Outcome::failure(paths::shown(file) + ": \"slots\" is not a list");
        for (size_t i = 0; i < array.size(); ++i) {
            const std::string where = "slots[" + std::to_string(i) + "]";
            for (const char* key : {"slot", "item"})
                if (Outcome has = need(array[i], key, where); !has) return has;
            std::optional<int> slot = parseSlot(fieldText(array[i]["slot"]));
            if (!slot) return Outcome::failure(paths::shown(file) + ": " + where + ": unknown slot " + fieldText(array[i]["slot"]));
            SlotEditRequest request {*slot, fieldText(array[i]["item"]),
                                     array[i].contains("modifier") ? fieldText(array[i]["modifier"]) : "0",
                                     paths::shown(file) + ": " + where, true};
            slots.push_back(std::move(request));
        }
    }
    if (document.contains("party")) {
        const nlohmann::json& array = document["party"];
        if (!array.is_array()) return Outcome::failure(paths::shown(file) + ": \"party\" is not a list");
        for (size_t i = 0; i < array.size(); ++i) {
            const std::string where = "party[" + std::to_string(i) + "]";
            for (const char* key : {"stack", "troop", "count"})
                if (Outcome has = need(array[i], key, where); !has) return has;
            stacks.push_back({fieldText(array[i]["stack"]), fieldText(array[i]["troop"]), fieldText(array[i]["count"]),
                              paths::shown(file) + ": " + where, true});
        }
    }
    if (document.contains("bag") && !document["bag"].is_null()) {
        const nlohmann::json& array = document["bag"];
        if (!array.is_array()) return Outcome::failure(paths::shown(file) + ": \"bag\" is not a list");
        for (size_t i = 0; i < array.size(); ++i) {
            const std::string where = "bag[" + std::to_string(i) + "]";
            for (const char* key : {"slot", "item"})
                if (Outcome has = need(array[i], key, where); !has) return has;
            std::optional<int> slot = parseBagSlot(fieldText(array[i]["slot"]));
            if (!slot)
                return Outcome::failure(paths::shown(file) + ": " + where + ": unknown bag slot " +
                                        fieldText(array[i]["slot"]) + " (0 to " +
                                        std::to_string(SaveDocument::kBagSlots - 1) + ")");
            bag.push_back({*slot, fieldText(array[i]["item"]),
                           array[i].contains("modifier") ? fieldText(array[i]["modifier"]) : "0",
                           paths::shown(file) + ": " + where, true});
        }
    }
    // "character": gold, attributes and proficiencies by name, skills by index.
    if (document.contains("character") && document["character"].is_object()) {
        const nlohmann::json& shown = document["character"];
        const std::string from = paths::shown(file) + ": character.";
        if (shown.contains("gold")) character.push_back({"gold", "gold", fieldText(shown["gold"]), from + "gold", true});
        for (const char* field : {"attributes", "proficiencies"}) {
            if (!shown.contains(field) || !shown[field].is_object()) continue;
            const std::string kind = std::string(field) == "attributes" ? "attribute" : "proficiency";
            for (const auto& [name, value] : shown[field].items())
                character.push_back({kind, name, fieldText(value), from + field + "." + name, true});
        }
        if (shown.contains("skills") && shown["skills"].is_array())
            for (const nlohmann::json& skill : shown["skills"])
                if (skill.is_object() && skill.contains("index") && skill.contains("level"))
                    character.push_back({"skill", fieldText(skill["index"]), fieldText(skill["level"]),
                                         from + "skills[" + fieldText(skill["index"]) + "]", true});
    }
    return {};
}

// Writes the edited document back and prints each change and the backup's name.
Outcome writeAndReport(const CommandContext& context, SaveDocument& document, const std::vector<std::string>& lines)
{
    if (context.args.keepBackups) document.setKeptBackups(*context.args.keepBackups);
    SaveWriter::Outcome written = document.writeBack();
    if (!written.status) return Outcome::failure(written.status);

    for (const std::string& line : lines) context.out << paths::shown(document.fileSystemPath()) << ": " << line << '\n';
    if (written.written)
        writeBackupLines(context.out, context.err, written);
    else
        context.out << "no byte changed; nothing written\n";
    return {};
}

}  // namespace

Outcome runEdit(const CommandContext& context)
{
    const Arguments& arguments = context.args;
    GameModule& module = context.module;

    std::vector<SlotEditRequest> slots = arguments.slotEdits;
    std::vector<StackEditRequest> stacks = arguments.stackEdits;
    std::vector<SlotEditRequest> bag = arguments.bagEdits;
    std::vector<CharacterEditRequest> character = arguments.characterEdits;
    if (arguments.from)
        if (Outcome read = readEditsFile(*arguments.from, slots, stacks, bag, character); !read) return read;

    SaveDocument document;
    if (Status loaded = document.load(module.savePath(arguments.save), module.counts()); !loaded)
        return Outcome::failure(loaded);

    std::vector<std::string> lines;
    for (const SlotEditRequest& request : slots) {
        std::string line;
        if (Outcome applied = applySlot(context, document, request, line); !applied) return applied;
        if (!line.empty()) lines.push_back(std::move(line));
    }
    for (const StackEditRequest& request : stacks) {
        std::string line;
        if (Outcome applied = applyStack(context, document, request, line); !applied) return applied;
        if (!line.empty()) lines.push_back(std::move(line));
    }
    for (const SlotEditRequest& request : bag) {
        std::string line;
        if (Outcome applied = applyBag(module, document, request, line); !applied) return applied;
        if (!line.empty()) lines.push_back(std::move(line));
    }
    for (const CharacterEditRequest& request : character) {
        std::string line;
        if (Outcome applied = applyCharacter(context, document, request, line); !applied) return applied;
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return writeAndReport(context, document, lines);
}

Outcome runAdd(const CommandContext& context)
{
    const Arguments& arguments = context.args;
    GameModule& module = context.module;
    int32_t item = SaveDocument::kEmptyItem;
    int32_t modifier = 0;
    if (Outcome resolved = resolveChoice(module, arguments.addItem, arguments.addModifier, item, modifier); !resolved)
        return resolved;

    SaveDocument document;
    if (Status loaded = document.load(module.savePath(arguments.save), module.counts()); !loaded)
        return Outcome::failure(loaded);
    if (item == SaveDocument::kEmptyItem)
        return Outcome::failure(paths::shown(document.path()) + ": '" + arguments.addItem +
                                "' names no item, so there is nothing to add to the bag");
    std::vector<int> filled;
    if (Status added = document.addToBag(item, modifier, arguments.addCount, filled); !added)
        return Outcome::failure(added);

    std::vector<std::string> lines;
    for (int slot : filled)
        lines.push_back("bag " + std::to_string(slot) + ": " + describeBagSlot(module, document, slot) + " (was empty)");
    return writeAndReport(context, document, lines);
}

}  // namespace dv::cli
