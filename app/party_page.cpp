// The party page: the count slider and the two stack buttons. A stack is always replaced,
// never added or removed.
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
    if (!document.loaded() || stack < 0) return;
    if (Status edited = document.setStack(stack, selectedRow(TrpList), TrpcountSlider->value()); !edited) {
        setStatus("Not changed: " + edited.message());
        return;
    }
    RefreshSaveViews();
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
