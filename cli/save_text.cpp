#include "cli/save_text.h"

#include <filesystem>

namespace dv::cli {
namespace {

// "index name", or the index alone when the name is empty.
std::string numbered(int32_t index, const std::string& name)
{
    return name.empty() ? std::to_string(index) : std::to_string(index) + " " + name;
}

}  // namespace

std::string backupName(const SaveWriter::Outcome& written)
{
    if (written.backupPath.empty()) return "none";
    return std::filesystem::path(written.backupPath).filename().string();
}

std::string describeSlot(const GameModule& module, const SaveDocument& document, int slot)
{
    int32_t item = document.slotItem(slot);
    int32_t modifier = document.slotModifier(slot);
    std::string text = item == SaveDocument::kEmptyItem ? std::string("item -1 (empty)")
                                                        : "item " + numbered(item, module.items.Name(item));
    return text + ", modifier " + numbered(modifier, module.modifiers.Name(modifier));
}

std::string describeBagSlot(const GameModule& module, const SaveDocument& document, int slot)
{
    const SlotContent content = document.bagContent(slot);
    std::string text = content.item == SaveDocument::kEmptyItem ? std::string("item -1 (empty)")
                                                                : "item " + numbered(content.item, module.items.Name(content.item));
    text += ", modifier " + numbered(content.modifier, module.modifiers.Name(content.modifier));
    if (content.aux != 0) text += ", aux " + std::to_string(content.aux);
    return text;
}

std::string describeStack(const GameModule& module, const SaveDocument& document, int stack)
{
    int32_t troop = document.stackTroop(stack);
    return module.troops.Name(troop) + "*" + std::to_string(document.stackCount(stack)) + " (troop " +
           std::to_string(troop) + ")";
}

}  // namespace dv::cli
