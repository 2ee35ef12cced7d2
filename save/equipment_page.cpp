// The equipment page: catalogue lists, slot captions and slot edits.
#include "app/main_form.h"

namespace dv {

bool TMainForm::FillCatalogueLists() { return true; }
void TMainForm::RefreshSaveViews() {}
void TMainForm::Button_itemClick(QObject*) {}

}  // namespace dv
