#pragma once
// Slot, stack and bag edits as undoable steps. Each keeps what its record held before and
// after, so undo and redo put back exactly those bytes; the document's change count follows,
// and undoing back to the loaded state leaves no change to save.
#include "save/save_document.h"

#include <QUndoCommand>

#include <functional>
#include <string>

namespace dv {

// Called after every undo and redo, with the step's text and whether it was undone.
using EditApplied = std::function<void(const std::string& narrowText, bool undone)>;

// An edit the document has just made (its rules checked there): `forward` makes it again,
// `back` takes it back. `reapply` makes it again on the same document after its bytes were
// read afresh from disk: only where the record still holds what the edit found there (or
// what it made), unless `overwrite` is true; then wherever the record is still there. It
// says whether the edit was made.
struct EditSteps {
    std::function<void()> forward;
    std::function<void()> back;
    std::function<bool(bool overwrite)> reapply;
};

// Redo puts `after` into the record, undo puts back `before`.
EditSteps slotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after);
EditSteps stackEdit(SaveDocument& document, int stack, const StackContent& before, const StackContent& after);
EditSteps bagSlotEdit(SaveDocument& document, int slot, const SlotContent& before, const SlotContent& after);
// One value of the character: redo puts `after` back, undo `before`.
EditSteps characterEdit(SaveDocument& document, CharacterStat stat, double before, double after);
// Bag slots `from` and `to` swapped: the same swap takes it back.
EditSteps bagSwapEdit(SaveDocument& document, int from, int to);

class DocumentEdit : public QUndoCommand {
public:
    const EditSteps& steps() const { return steps_; }
    const std::string& narrowText() const { return text_; }

    // The edit itself is made before the step is pushed, so the first redo(), which the undo
    // stack runs on the push, does nothing (an edit such as a swap must not be made twice).
    DocumentEdit(EditSteps steps, const std::string& narrowText, EditApplied applied);
    void undo() override;
    void redo() override;

private:
    EditSteps steps_;
    std::string text_;
    EditApplied applied_;
    bool pushed_ = false;  // the first redo is the edit itself, told by its handler
};

}  // namespace dv
