#pragma once
// Slot and stack edits as undoable steps. Each keeps what its record held before and after,
// so undo and redo put back exactly those bytes; the document's change count follows, and
// undoing back to the loaded state leaves no change to save.
#include "save/save_document.h"

#include <QUndoCommand>

#include <functional>
#include <memory>
#include <string>

namespace dv {

// Called after every undo and redo, with the step's text and whether it was undone.
using EditApplied = std::function<void(const std::string& narrowText, bool undone)>;

class DocumentEdit : public QUndoCommand {
public:
    using Step = std::function<void()>;
    // `forward` makes the edit again, `back` takes it back. The edit itself is made before
    // the step is pushed, so the first redo(), which the undo stack runs on the push, does
    // nothing (an edit such as a swap must not be made twice).
    DocumentEdit(Step forward, Step back, const std::string& narrowText, EditApplied applied);
    void undo() override;
    void redo() override;

private:
    Step forward_;
    Step back_;
    std::string text_;
    EditApplied applied_;
    bool pushed_ = false;  // the first redo is the edit itself, told by its handler
};

// An edit the document has just made (its rules checked there): redo puts `after` into the
// record, undo puts back `before`.
std::unique_ptr<DocumentEdit> slotEdit(SaveDocument& document, int slot, const SlotContent& before,
                                       const SlotContent& after, const std::string& narrowText, EditApplied applied);
std::unique_ptr<DocumentEdit> stackEdit(SaveDocument& document, int stack, const StackContent& before,
                                        const StackContent& after, const std::string& narrowText, EditApplied applied);

}  // namespace dv
