// `set-stack SAVE STACK TROOP COUNT`: the window's stack injection, then a save. Only the
// stack's troop and count change; the number of stacks never does. Every value is checked
// before the file is touched.
#include "cli/catalogue_reference.h"
#include "cli/commands.h"
#include "cli/save_session.h"
#include "cli/save_text.h"

namespace dv::cli {
namespace {

// The range of the window's count slider.
constexpr int64_t kMinCount = 1;
constexpr int64_t kMaxCount = 500;

}  // namespace

Outcome runSetStack(const CommandContext& c)
{
    const Arguments& a = c.args;
    ModuleContext& m = c.module;
    const std::string path = m.savePath(a.save);

    int32_t troop = 0;
    if (Outcome found = resolveReference(a.troop, catalogueRef("troop", m.troopFile(), m.troops), troop); !found) return found;
    if (a.count < kMinCount || a.count > kMaxCount)
        return Outcome::failure(path + ": count " + std::to_string(a.count) + " is out of range (" +
                                std::to_string(kMinCount) + " to " + std::to_string(kMaxCount) + ")");

    SaveSession session;
    if (Outcome opened = session.open(path, m.troops.Count()); !opened) return opened;
    if (Outcome located = session.requireParty(); !located) return located;

    Dvsavfile& image = session.image();
    if (a.stack >= image.PartyStacks()) {
        std::string holds = image.PartyStacks() > 0 ? "it holds stacks 0 to " + std::to_string(image.PartyStacks() - 1)
                                                    : "it holds no stacks";
        return Outcome::failure(path + ": stack " + std::to_string(a.stack) + " is not in the party (" + holds + ")");
    }
    const std::string before = describeStack(m, image, a.stack);
    image.setStackTroop(a.stack, troop);
    image.setStackCount(a.stack, static_cast<int32_t>(a.count));

    std::string backup;
    if (Outcome written = session.writeBack(backup); !written) return written;

    c.out << fileSystemPath(image) << ": stack " << a.stack << ": " << describeStack(m, image, a.stack) << " (was " << before
          << ")\n";
    c.out << "backup: " << (backup.empty() ? std::string("none") : backup) << '\n';
    return {};
}

}  // namespace dv::cli
