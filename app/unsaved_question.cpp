/*
 * Asks what to do with unsaved edits, through the installed question or, with none installed, a
 * message box that blocks until it is answered.
 */
#include "app/unsaved_question.h"

#include "app/exception_display.h"
#include "app/qt_text.h"
#include "app/test_seam.h"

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
    // Escape and the box's close button also end here, so edits are given up only by pressing
    // Discard.
    default: return UnsavedChoice::Cancel;
    }
}

TestSeam<UnsavedChoice, const std::string&> seam;

}  // namespace

UnsavedQuestion setUnsavedQuestion(UnsavedQuestion ask) { return seam.replace(std::move(ask)); }

UnsavedChoice askUnsaved(const std::string& text) { return seam.run(askWithBox, text); }

}  // namespace dv
