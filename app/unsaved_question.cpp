#include "app/unsaved_question.h"

#include "app/exception_display.h"
#include "app/qt_text.h"

#include <QMessageBox>

namespace dv {
namespace {

UnsavedChoice askWithBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle), toQString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChoice::Save;
    case QMessageBox::Discard: return UnsavedChoice::Discard;
    default: return UnsavedChoice::Cancel;
    }
}

UnsavedQuestion& installed()
{
    static UnsavedQuestion question;
    return question;
}

}  // namespace

UnsavedQuestion setUnsavedQuestion(UnsavedQuestion ask)
{
    UnsavedQuestion previous = std::move(installed());
    installed() = std::move(ask);
    return previous;
}

UnsavedChoice askUnsaved(const std::string& text)
{
    return installed() ? installed()(text) : askWithBox(text);
}

}  // namespace dv
