// `show SAVE`: the nine editable slots, the party stacks and the bag of one save, with names.
// A file where the slots or the party cannot be located is no save, as in the window; a bag
// that is not located is reported with its reason, and the rest is shown.
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/save_text.h"
#include "catalogues/shown_names.h"
#include "save/slot_names.h"
#include "platform/codepage.h"

namespace dv::cli {
namespace {

std::string utf8(const std::string& narrow) { return codepage::narrowToUtf8(narrow); }

// "bag": all 96 slots, or null with "bag_missing" saying why.
void writeBagJson(JsonWriter& json, const GameModule& module, const SaveDocument& document)
{
    if (!document.bagLocated()) {
        json.key("bag").null();
        json.key("bag_missing").value(utf8(document.bagProblem()));
        return;
    }
    json.key("bag").beginArray();
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot) {
        const SlotContent content = document.bagContent(slot);
        json.beginObject().key("slot").value(slot);
        json.key("item").value(content.item).key("item_name").value(utf8(module.items.Name(content.item)));
        json.key("modifier").value(int {content.modifier});
        json.key("modifier_name").value(utf8(module.modifiers.Name(content.modifier)));
        json.key("shown_name").value(utf8(shownItemName(module.items, module.modifiers, content.item, content.modifier)));
        json.key("aux").value(int {content.aux});
        json.endObject();
    }
    json.endArray();
}

// The used bag slots, after a line that counts them.
void writeBagText(const CommandContext& context, const SaveDocument& document)
{
    if (!document.bagLocated()) {
        context.out << "bag: not located (" << document.bagProblem() << ")\n";
        return;
    }
    const int used = SaveDocument::kBagSlots - document.emptyBagSlots();
    context.out << "bag: " << used << " of " << SaveDocument::kBagSlots << " slots used\n";
    for (int slot = 0; slot < SaveDocument::kBagSlots; ++slot)
        if (document.bagContent(slot).item != SaveDocument::kEmptyItem)
            context.out << "bag " << slot << ": " << describeBagSlot(context.module, document, slot) << '\n';
}

void writeJson(const CommandContext& context, const SaveDocument& document)
{
    const GameModule& module = context.module;
    JsonWriter json;
    json.beginObject();
    json.key("file").value(utf8(document.fileSystemPath()));
    json.key("size").value(document.image().Size());
    json.key("slots").beginArray();
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot) {
        int32_t item = document.slotItem(slot);
        int32_t modifier = document.slotModifier(slot);
        json.beginObject().key("slot").value(slot).key("name").value(slotName(slot));
        json.key("item").value(item).key("item_name").value(utf8(module.items.Name(item)));
        json.key("modifier").value(modifier).key("modifier_name").value(utf8(module.modifiers.Name(modifier)));
        json.endObject();
    }
    json.endArray();
    json.key("party").beginArray();
    for (int stack = 0; stack < document.stacks(); ++stack) {
        int32_t troop = document.stackTroop(stack);
        json.beginObject().key("stack").value(stack);
        json.key("troop").value(troop).key("troop_name").value(utf8(module.troops.Name(troop)));
        json.key("count").value(document.stackCount(stack));
        json.endObject();
    }
    json.endArray();
    writeBagJson(json, module, document);
    json.endObject();
    context.out << json.text() << '\n';
}

void writeText(const CommandContext& context, const SaveDocument& document)
{
    context.out << "file: " << document.fileSystemPath() << '\n' << "size: " << document.image().Size() << '\n';
    for (int slot = 0; slot < SaveDocument::kEditableSlots; ++slot)
        context.out << "slot " << slot << ' ' << slotName(slot) << ": " << describeSlot(context.module, document, slot)
                    << '\n';
    context.out << "party: " << document.stacks() << (document.stacks() == 1 ? " stack" : " stacks") << '\n';
    for (int stack = 0; stack < document.stacks(); ++stack)
        context.out << "stack " << stack << ": " << describeStack(context.module, document, stack) << '\n';
    writeBagText(context, document);
}

}  // namespace

Outcome runShow(const CommandContext& context)
{
    SaveDocument document;
    if (Status loaded = document.load(context.module.savePath(context.args.save), context.module.counts()); !loaded)
        return Outcome::failure(loaded);
    if (context.args.json)
        writeJson(context, document);
    else
        writeText(context, document);
    return {};
}

}  // namespace dv::cli
