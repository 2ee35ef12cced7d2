#include "app/edit_commands.h"

#include "app/qt_text.h"

namespace dv {
namespace {

// The steps of an edit that puts a whole record back: `restore(content)` writes it.
template <typename Content, typename Restore>
EditSteps restoringSteps(Restore restore, const Content& before, const Content& after)
{
    return {[restore, after] { restore(after); }, [restore, before] { restore(before); }};
}

}  // namespace

EditSteps slotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after)
{
    return restoringSteps([&document, slot](const SlotContent& content) { (void)document.restoreSlot(slot, content); },
                          before, after);
}

EditSteps stackEdit(SaveDocument& document, int stack, const StackContent& before, const StackContent& after)
{
    return restoringSteps(
        [&document, stack](const StackContent& content) { (void)document.restoreStack(stack, content); }, before, after);
}

EditSteps bagSlotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after)
{
    return restoringSteps(
        [&document, slot](const SlotContent& content) { (void)document.restoreBagSlot(slot, content); }, before, after);
}

EditSteps characterEdit(SaveDocument& document, CharacterStat stat, double before, double after)
{
    return restoringSteps([&document, stat](double value) { (void)document.restoreCharacterValue(stat, value); }, before,
                          after);
}

EditSteps bagSwapEdit(SaveDocument& document, int from, int to)
{
    const auto swap = [&document, from, to] { (void)document.moveBagSlot(from, to); };
    return {swap, swap};
}

DocumentEdit::DocumentEdit(EditSteps steps, const std::string& narrowText, EditApplied applied)
    : steps_(std::move(steps)), text_(narrowText), applied_(std::move(applied))
{
    setText(toQString(narrowText));
}

void DocumentEdit::undo()
{
    steps_.back();
    applied_(text_, true);
}

void DocumentEdit::redo()
{
    // The first redo is the push of an edit the document has made already.
    if (pushed_) {
        steps_.forward();
        applied_(text_, false);
    }
    pushed_ = true;
}

}  // namespace dv
