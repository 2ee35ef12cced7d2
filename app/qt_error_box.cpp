#include "app/qt_error_box.h"

#include "platform/error_box.h"
#include "app/qt_text.h"

#include <QMessageBox>

namespace dv {
namespace {

void showQtErrorBox(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok, nullptr);
    // Texts come from files and exceptions: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void installQtErrorBox()
{
    setErrorBox(showQtErrorBox);
}

}  // namespace dv
