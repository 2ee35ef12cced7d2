// Choosing a module, loading a save and writing it back.
#include "app/main_form.h"

namespace dv {

void TMainForm::Button_ModSelectClick(QObject*) {}
void TMainForm::Button_LoadClick(QObject*) {}
void TMainForm::Button_SaveClick(QObject*) {}
std::string TMainForm::DocumentsFolder() { return {}; }

}  // namespace dv
