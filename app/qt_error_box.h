#pragma once
// The window's error box: a modal message box with no owner, the critical icon and one OK
// button, the caption as its title and the text shown as plain text.
namespace dv {

// Makes showErrorBox (platform/error_box.h) show the window's error box. Needs a
// QApplication.
void installQtErrorBox();

}  // namespace dv
