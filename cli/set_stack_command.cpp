// `set-stack SAVE STACK TROOP COUNT`: the window's stack injection, then a save. Only the
// stack's troop and count change; the number of stacks never does. Every value is checked
// before the file is touched.
#include "cli/catalogue_reference.h"
#include "cli/commands.h"
#include "cli/save_text.h"

#include <algorithm>
#include <limits>

namespace dv::cli {

Outcome runSetStack(const CommandContext& context)
{
    const Arguments& arguments = context.args;
    GameModule& module = context.module;

    int32_t troop = 0;
    if (Outcome found = resolveReference(arguments.troop, catalogueRef("troop", module.troopFile(), module.troops), troop);
        !found)
        return found;

    SaveDocument document;
    if (Status loaded = document.load(module.savePath(arguments.save), module.counts()); !loaded)
        return Outcome::failure(loaded);

    // A count beyond 32 bits is out of range all the same; clamping keeps its sign.
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(arguments.count, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
    const int stack = arguments.stack;
    const std::string before = stack < document.stacks() ? describeStack(module, document, stack) : std::string();
    if (Status edited = document.setStack(stack, troop, count); !edited) return Outcome::failure(edited);
    SaveWriter::Outcome written = document.writeBack();
    if (!written.status) return Outcome::failure(written.status);

    context.out << document.fileSystemPath() << ": stack " << stack << ": " << describeStack(module, document, stack)
                << " (was " << before << ")\n";
    context.out << "backup: " << backupName(written) << '\n';
    return {};
}

}  // namespace dv::cli
