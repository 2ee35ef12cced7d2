// Applying the interface language when the window is shown, and a catalogue language on request.
#include "app/main_form.h"

namespace dv {

void TMainForm::loadJMlanguage(QObject*) {}
void TMainForm::Button_LanguageClick(QObject*) {}

}  // namespace dv
