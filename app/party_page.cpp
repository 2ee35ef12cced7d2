// The party page: the count slider and the two stack buttons. A stack is always replaced,
// never added or removed.
#include "app/edit_commands.h"
#include "app/form_controls.h"
#include "app/main_form.h"

#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace dv {

void TMainForm::TrpcountSliderChange(QObject*)
{
    setCaption(Button_Trp_inject, "-----*" + std::to_string(TrpcountSlider->value()) + "-------->");
}

void TMainForm::Button_Trp_injectClick(QObject*)
{
    SaveDocument& document = state_.document;
    const int stack = selectedRow(Inparty_trp_list);
    const int troop = selectedRow(TrpList);
    if (!editable() || stack < 0) return;
    if (troop < 0) {
        setStatus("Choose a troop in the list first");
        return;
    }
    const StackContent before = document.stackContent(stack);
    if (Status edited = document.setStack(stack, troop, TrpcountSlider->value()); !edited) {
        setStatus("Not changed: " + edited.message());
        return;
    }
    const trpdb& troops = state_.module->troops;
    const std::string text = "stack " + std::to_string(stack) + ": " + troops.Name(troop) + "*" +
                             std::to_string(TrpcountSlider->value()) + " (was " + troops.Name(before.troop) + "*" +
                             std::to_string(before.count) + ")";
    pushEdit(stackEdit(document, stack, before, document.stackContent(stack), text, editApplied()), text);
    Inparty_trp_list->setCurrentRow(stack);
}

void TMainForm::Button_Trp_outjectClick(QObject*)
{
    const SaveDocument& document = state_.document;
    const int stack = selectedRow(Inparty_trp_list);
    if (!document.loaded() || stack < 0 || stack >= document.stacks()) return;
    const int32_t troop = document.stackTroop(stack);
    if (troop >= 0 && troop < TrpList->count()) {
        TrpList->setCurrentRow(troop);
    } else {
        TrpList->setCurrentRow(-1);
        TrpList->clearSelection();
    }
}

}  // namespace dv
