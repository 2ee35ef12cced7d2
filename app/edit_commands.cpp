/*
 * Builds the closures that repeat, take back or reapply an edit, and wraps them in a QUndoCommand.
 * Record edits write the whole old or new content through the document's restore calls, while a
 * bag swap repeats the same move. The closures hold the document by reference, so it must outlive
 * them; indices and contents are copied.
 */
#include "app/edit_commands.h"

#include "app/qt_text.h"

#include <optional>

namespace dv {
namespace {

// The steps of an edit that puts a whole record back: `restore(content)` writes it, and
// `read()` gives what the record holds now (nothing when it is not there).
template <typename Content, typename Restore, typename Read>
EditSteps restoringSteps(Restore restore, Read read, const Content& before, const Content& after)
{
    // With before = 10 and after = 25, a record that now holds 10 or 25 is set to 25; one that
    // holds 12 is refused unless `overwrite` is true. A record that is not there is refused either
    // way.
    const auto reapply = [restore, read, before, after](bool overwrite) {
        const std::optional<Content> now = read();
        if (!now || (!overwrite && *now != before && *now != after)) return false;
        return restore(after);
    };
    // Forward and back drop the result of `restore`; only `reapply` reports whether the write was
    // made.
    return {[restore, after] { (void)restore(after); }, [restore, before] { (void)restore(before); }, reapply};
}

}  // namespace

EditSteps slotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after)
{
    return restoringSteps(
        [&document, slot](const SlotContent& content) { return bool(document.restoreSlot(slot, content)); },
        [&document, slot] { return std::optional<SlotContent>(document.slotContent(slot)); }, before, after);
}

EditSteps stackEdit(SaveDocument& document, int stack, const StackContent& before, const StackContent& after)
{
    return restoringSteps(
        [&document, stack](const StackContent& content) { return bool(document.restoreStack(stack, content)); },
        [&document, stack] {
            // The index is tested before the stack is read, as the document read afresh may have
            // fewer stacks; nothing here makes `reapply` return false.
            return stack < document.stacks() ? std::optional<StackContent>(document.stackContent(stack)) : std::nullopt;
        },
        before, after);
}

EditSteps bagSlotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after)
{
    return restoringSteps(
        [&document, slot](const SlotContent& content) { return bool(document.restoreBagSlot(slot, content)); },
        [&document, slot] {
            return document.bagLocated() ? std::optional<SlotContent>(document.bagContent(slot)) : std::nullopt;
        },
        before, after);
}

EditSteps characterEdit(SaveDocument& document, CharacterStat stat, double before, double after)
{
    return restoringSteps(
        [&document, stat](double value) { return bool(document.restoreCharacterValue(stat, value)); },
        [&document, stat] {
            return document.character().located() ? std::optional<double>(document.characterValue(stat)) : std::nullopt;
        },
        before, after);
}

EditSteps bagSwapEdit(SaveDocument& document, int from, int to)
{
    const auto swap = [&document, from, to] { (void)document.moveBagSlot(from, to); };
    // Made after the swap: `from` holds what `to` held, and the other way round.
    const SlotContent nowFrom = document.bagContent(from);
    const SlotContent nowTo = document.bagContent(to);
    const auto reapply = [&document, from, to, nowFrom, nowTo](bool overwrite) {
        if (!document.bagLocated()) return false;
        const SlotContent atFrom = document.bagContent(from);
        const SlotContent atTo = document.bagContent(to);
        // If the slots held A and B before the edit, `nowFrom` is B and `nowTo` is A. Finding B
        // and A again means the swap is already there, and a second move would take it back, so
        // nothing is moved. Finding A and B makes the move; other contents are swapped only with
        // `overwrite`.
        if (atFrom == nowFrom && atTo == nowTo) return true;
        if (!overwrite && !(atFrom == nowTo && atTo == nowFrom)) return false;
        return bool(document.moveBagSlot(from, to));
    };
    return {swap, swap, reapply};
}

DocumentEdit::DocumentEdit(EditSteps steps, const std::string& narrowText, EditApplied applied)
    : steps_(std::move(steps)), text_(narrowText), applied_(std::move(applied))
{
    setText(toQString(narrowText));
}

void DocumentEdit::undo()
{
    // The document is changed before the callback runs, so `applied_` can show the new state.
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
