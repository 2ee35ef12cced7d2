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
    Dvsavfile& save = state_.save;
    int n = TrpcountSlider->value();
    int t = selectedRow(TrpList);
    int s = selectedRow(Inparty_trp_list);
    if (s < 0 || s >= save.PartyStacks()) return;
    save.setStackTroop(s, t);
    save.setStackCount(s, n);
    RefreshSaveViews();
}

void TMainForm::Button_Trp_outjectClick(QObject*)
{
    const Dvsavfile& save = state_.save;
    int s = selectedRow(Inparty_trp_list);
    if (s < 0 || s >= save.PartyStacks()) return;
    int32_t troop = save.stackTroop(s);
    if (troop >= 0 && troop < TrpList->count()) {
        TrpList->setCurrentRow(troop);
    } else {
        TrpList->setCurrentRow(-1);
        TrpList->clearSelection();
    }
}

}  // namespace dv
