// `show SAVE`: the nine editable slots and the party stacks of one save, with names. A part
// that could not be located is listed as missing, and the rest is shown all the same; a file
// where neither part can be located is no save.
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/save_session.h"
#include "cli/save_text.h"
#include "cli/slot_names.h"
#include "platform/codepage.h"

namespace dv::cli {
namespace {

std::string utf8(const std::string& narrow) { return codepage::narrowToUtf8(narrow); }

void writeJson(const CommandContext& c, const Dvsavfile& image)
{
    const ModuleContext& m = c.module;
    JsonWriter json;
    json.beginObject();
    json.key("file").value(utf8(fileSystemPath(image)));
    json.key("size").value(image.Size());
    json.key("slots").beginArray();
    for (int k = 0; image.slotsLocated() && k < Dvsavfile::kEditableSlots; ++k) {
        int32_t item = image.slotItem(k);
        int32_t modifier = image.slotModifier(k);
        json.beginObject().key("slot").value(k).key("name").value(slotName(k));
        json.key("item").value(item).key("item_name").value(utf8(m.items.Name(item)));
        json.key("modifier").value(modifier).key("modifier_name").value(utf8(m.modifiers.Name(modifier)));
        json.endObject();
    }
    json.endArray();
    json.key("party").beginArray();
    for (int i = 0; i < image.PartyStacks(); ++i) {
        int32_t troop = image.stackTroop(i);
        json.beginObject().key("stack").value(i);
        json.key("troop").value(troop).key("troop_name").value(utf8(m.troops.Name(troop)));
        json.key("count").value(image.stackCount(i));
        json.endObject();
    }
    json.endArray();
    json.key("missing").beginArray();
    for (const std::string& part : image.missingParts()) json.value(utf8(part));
    json.endArray();
    json.endObject();
    c.out << json.text() << '\n';
}

void writeText(const CommandContext& c, const Dvsavfile& image)
{
    c.out << "file: " << fileSystemPath(image) << '\n' << "size: " << image.Size() << '\n';
    if (image.slotsLocated()) {
        for (int k = 0; k < Dvsavfile::kEditableSlots; ++k)
            c.out << "slot " << k << ' ' << slotName(k) << ": " << describeSlot(c.module, image, k) << '\n';
    } else {
        c.out << "equipment slots not located: " << image.slotsProblem() << '\n';
    }
    if (image.partyLocated()) {
        c.out << "party: " << image.PartyStacks() << (image.PartyStacks() == 1 ? " stack" : " stacks") << '\n';
        for (int i = 0; i < image.PartyStacks(); ++i)
            c.out << "stack " << i << ": " << describeStack(c.module, image, i) << '\n';
    } else {
        c.out << "party not located: " << image.partyProblem() << '\n';
    }
}

}  // namespace

Outcome runShow(const CommandContext& c)
{
    SaveSession session;
    if (Outcome opened = session.open(c.module.savePath(c.args.save), c.module.troops.Count()); !opened) return opened;
    const Dvsavfile& image = session.image();
    // With one part located there is something to show; with neither, the file is no save.
    if (!image.slotsLocated() && !image.partyLocated())
        return Outcome::failure(image.loadedPath() + ": not a save: neither the equipment slots (" + image.slotsProblem() +
                                ") nor the party (" + image.partyProblem() + ") could be located");
    if (c.args.json)
        writeJson(c, image);
    else
        writeText(c, image);
    return {};
}

}  // namespace dv::cli
