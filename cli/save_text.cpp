/*
 * Words the parts of a loaded save, and the backup a write left behind, as short pieces of text.
 * The describe functions read one slot or stack from the document and join its name from the
 * module's catalogues with the raw indexes; the marks functions judge the same slot or stack and
 * return what to print after it, or nothing. They keep no state and change neither document nor
 * module, so a command can call them before and after an edit to show both.
 */
#include "cli/save_text.h"

#include "catalogues/shown_names.h"
#include "catalogues/slot_fit.h"
#include "save/hero_rule.h"

#include <filesystem>

namespace dv::cli {

std::string backupName(const SaveWriter::Outcome& written)
{
    if (written.backupPath.empty()) return "none";
    // The folder is dropped, so the output names the backup without its path.
    return std::filesystem::path(written.backupPath).filename().string();
}

void writeBackupLines(std::ostream& out, std::ostream& err, const SaveWriter::Outcome& written)
{
    out << "backup: " << backupName(written) << '\n';
    if (!written.removedBackups.empty()) {
        out << "removed old backups:";
        for (size_t i = 0; i < written.removedBackups.size(); ++i)
            out << (i == 0 ? " " : ", ") << written.removedBackups[i];
        out << '\n';
    }
    // A failed removal goes to err while the backup line still stands on out.
    if (!written.pruneProblem.empty()) err << "dvsav: " << written.pruneProblem << '\n';
}

std::string describeSlot(const GameModule& module, const SaveDocument& document, int slot)
{
    const int32_t item = document.slotItem(slot);
    const int32_t modifier = document.slotModifier(slot);
    const std::string shown = shownItemName(module.items, module.modifiers, item, modifier);
    if (item == SaveDocument::kEmptyItem)
        return modifier == 0 ? shown : shown + " (modifier " + std::to_string(modifier) + ")";
    return shown + " (item " + std::to_string(item) + ", modifier " + std::to_string(modifier) + ")";
}

std::string slotMarks(const GameModule& module, const SaveDocument& document, int slot)
{
    const SlotProblems problems =
        slotProblems(module.items, module.modifiers, document.slotItem(slot), document.slotModifier(slot), slot);
    std::string marks;
    // The two checks are independent, so both marks can follow one slot. Each mark starts with two
    // blanks to stand off from the description.
    if (!problems.misfit.empty()) marks += "  [does not fit: " + problems.misfit + "]";
    if (!problems.modifierMisfit.empty()) marks += "  [modifier does not fit: " + problems.modifierMisfit + "]";
    return marks;
}

std::string describeBagSlot(const GameModule& module, const SaveDocument& document, int slot)
{
    const SlotContent content = document.bagContent(slot);
    const std::string shown = shownItemName(module.items, module.modifiers, content.item, content.modifier);
    // Unlike describeSlot, this does not mention a modifier or aux left in an empty slot.
    if (content.item == SaveDocument::kEmptyItem) return shown;
    std::string text = shown + " (item " + std::to_string(content.item) + ", modifier " + std::to_string(content.modifier);
    if (content.aux != 0) text += ", aux " + std::to_string(content.aux);
    return text + ")";
}

std::string describeStack(const GameModule& module, const SaveDocument& document, int stack)
{
    const StackContent content = document.stackContent(stack);
    std::string text = shownName(module.troops.Name(content.troop)) + "*" + std::to_string(content.count);
    if (content.wounded != 0) text += ", " + std::to_string(content.wounded) + " wounded";
    return text + " (troop " + std::to_string(content.troop) + ")";
}

std::string stackMarks(const GameModule& module, const SaveDocument& document, int stack)
{
    std::string marks;
    if (document.stackContent(stack).prisoners()) marks += "  [prisoners]";
    if (const std::string hero = heroProblem(document, module.troops, stack); !hero.empty()) marks += "  [" + hero + "]";
    return marks;
}

}  // namespace dv::cli
