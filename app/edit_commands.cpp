#include "app/edit_commands.h"

#include "app/qt_text.h"

namespace dv {

DocumentEdit::DocumentEdit(Step forward, Step back, const std::string& narrowText, EditApplied applied)
    : forward_(std::move(forward)), back_(std::move(back)), text_(narrowText), applied_(std::move(applied))
{
    setText(toQString(narrowText));
}

void DocumentEdit::undo()
{
    back_();
    applied_(text_, true);
}

void DocumentEdit::redo()
{
    // The first redo is the push of an edit the document has made already.
    if (pushed_) {
        forward_();
        applied_(text_, false);
    }
    pushed_ = true;
}

std::unique_ptr<DocumentEdit> slotEdit(SaveDocument& document, int slot, const SlotContent& before,
                                       const SlotContent& after, const std::string& narrowText, EditApplied applied)
{
    return std::make_unique<DocumentEdit>([&document, slot, after] { (void)document.restoreSlot(slot, after); },
                                          [&document, slot, before] { (void)document.restoreSlot(slot, before); },
                                          narrowText, std::move(applied));
}

std::unique_ptr<DocumentEdit> stackEdit(SaveDocument& document, int stack, const StackContent& before,
                                        const StackContent& after, const std::string& narrowText, EditApplied applied)
{
    return std::make_unique<DocumentEdit>([&document, stack, after] { (void)document.restoreStack(stack, after); },
                                          [&document, stack, before] { (void)document.restoreStack(stack, before); },
                                          narrowText, std::move(applied));
}

}  // namespace dv
