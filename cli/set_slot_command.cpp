// `set-slot SAVE SLOT ITEM [MODIFIER]`: the window's slot edit, then a save. Item 0 (or
// "none") stores -1, an empty slot, as the item list's first row does; aux becomes 0; the
// modifier is stored as its low 8 bits. Every value is checked before the file is touched.
#include "cli/catalogue_reference.h"
#include "cli/commands.h"
#include "cli/save_session.h"
#include "cli/save_text.h"
#include "cli/slot_names.h"

namespace dv::cli {
namespace {

constexpr int32_t kEmptySlotItem = -1;

bool meansEmpty(const std::string& item) { return item == "none" || parseInteger(item) == int64_t {0}; }

}  // namespace

Outcome runSetSlot(const CommandContext& c)
{
    const Arguments& a = c.args;
    ModuleContext& m = c.module;

    int32_t item = kEmptySlotItem;
    if (!meansEmpty(a.item)) {
        if (Outcome found = resolveReference(a.item, catalogueRef("item", m.itemFile(), m.items), item); !found) return found;
        if (item == 0) item = kEmptySlotItem;  // an id naming entry 0 empties the slot too
    }
    int32_t modifier = 0;
    if (Outcome found = resolveReference(a.modifier, catalogueRef("modifier", m.modifierFile(), m.modifiers), modifier); !found)
        return found;

    SaveSession session;
    if (Outcome opened = session.open(m.savePath(a.save), m.troops.Count()); !opened) return opened;
    if (Outcome located = session.requireSlots(); !located) return located;

    Dvsavfile& image = session.image();
    const std::string before = describeSlot(m, image, a.slot);
    image.setSlotItem(a.slot, item);
    image.setSlotAux(a.slot, 0);
    image.setSlotModifier(a.slot, static_cast<uint8_t>(modifier & 0xFF));

    std::string backup;
    if (Outcome written = session.writeBack(backup); !written) return written;

    if ((modifier & 0xFF) != modifier)
        c.err << "dvsav: modifier " << modifier << " does not fit the slot's byte; stored as " << (modifier & 0xFF) << '\n';
    c.out << fileSystemPath(image) << ": slot " << a.slot << ' ' << slotName(a.slot) << ": "
          << describeSlot(m, image, a.slot) << " (was " << before << ")\n";
    c.out << "backup: " << (backup.empty() ? std::string("none") : backup) << '\n';
    return {};
}

}  // namespace dv::cli
