// The party page: the count slider and the two stack buttons.
#include "app/main_form.h"

namespace dv {

void TMainForm::TrpcountSliderChange(QObject*) {}
void TMainForm::Button_Trp_injectClick(QObject*) {}
void TMainForm::Button_Trp_outjectClick(QObject*) {}

}  // namespace dv
