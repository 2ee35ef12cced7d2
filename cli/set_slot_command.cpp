// `set-slot SAVE SLOT ITEM [MODIFIER]`: the window's slot edit, then a save. Item 0 (or
// "none") empties the slot, as the item list's first row does; aux becomes 0. Every value
// is checked before the file is touched.
#include "cli/catalogue_reference.h"
#include "cli/commands.h"
#include "cli/save_text.h"
#include "save/slot_names.h"

namespace dv::cli {
namespace {

bool meansEmpty(const std::string& item) { return item == "none" || parseInteger(item) == int64_t {0}; }

}  // namespace

Outcome runSetSlot(const CommandContext& context)
{
    const Arguments& arguments = context.args;
    GameModule& module = context.module;

    int32_t item = SaveDocument::kEmptyItem;
    if (!meansEmpty(arguments.item)) {
        if (Outcome found = resolveReference(arguments.item, catalogueRef("item", module.itemFile(), module.items), item);
            !found)
            return found;
        item = SaveDocument::slotItemForChoice(item);  // an id naming entry 0 empties the slot too
    }
    int32_t modifier = 0;
    if (Outcome found =
            resolveReference(arguments.modifier, catalogueRef("modifier", module.modifierFile(), module.modifiers), modifier);
        !found)
        return found;

    SaveDocument document;
    if (Status loaded = document.load(module.savePath(arguments.save), module.counts()); !loaded)
        return Outcome::failure(loaded);

    const std::string before = describeSlot(module, document, arguments.slot);
    if (Status edited = document.setSlot(arguments.slot, item, modifier); !edited) return Outcome::failure(edited);
    SaveWriter::Outcome written = document.writeBack();
    if (!written.status) return Outcome::failure(written.status);

    context.out << document.fileSystemPath() << ": slot " << arguments.slot << ' ' << slotName(arguments.slot) << ": "
                << describeSlot(module, document, arguments.slot) << " (was " << before << ")\n";
    context.out << "backup: " << backupName(written) << '\n';
    return {};
}

}  // namespace dv::cli
