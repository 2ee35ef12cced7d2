// `show SAVE`: the nine editable slots and the party stacks of one save, with names. A file
// where either part cannot be located is no save, as in the window.
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/save_text.h"
#include "save/slot_names.h"
#include "platform/codepage.h"

namespace dv::cli {
namespace {

std::string utf8(const std::string& narrow) { return codepage::narrowToUtf8(narrow); }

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
