#include "cli/save_text.h"

#include "platform/paths.h"

namespace dv::cli {
namespace {

// "index name", or the index alone when the name is empty.
std::string numbered(int32_t index, const std::string& name)
{
    return name.empty() ? std::to_string(index) : std::to_string(index) + " " + name;
}

}  // namespace

std::string fileSystemPath(const Dvsavfile& image) { return paths::resolve(image.loadedPath()).string(); }

std::string describeSlot(const ModuleContext& module, const Dvsavfile& image, int k)
{
    int32_t item = image.slotItem(k);
    int32_t modifier = image.slotModifier(k);
    std::string text = item == -1 ? std::string("item -1 (empty)") : "item " + numbered(item, module.items.Name(item));
    return text + ", modifier " + numbered(modifier, module.modifiers.Name(modifier));
}

std::string describeStack(const ModuleContext& module, const Dvsavfile& image, int i)
{
    int32_t troop = image.stackTroop(i);
    return module.troops.Name(troop) + "*" + std::to_string(image.stackCount(i)) + " (troop " + std::to_string(troop) + ")";
}

}  // namespace dv::cli
