/*
 * Puts the question through a replaceable seam, with a message box as the default way to ask.
 */
#include "app/changed_question.h"

#include "app/exception_display.h"
#include "app/qt_text.h"
#include "app/test_seam.h"

#include <QMessageBox>
#include <QPushButton>

namespace dv {
namespace {

ChangedChoice askWithBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), toQString(text), QMessageBox::NoButton,
                    nullptr);
    // Plain text keeps the line breaks and stops a file name in the message from being read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* reload = box.addButton(QStringLiteral("Reload and reapply my edits"), QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(reload);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload) return ChangedChoice::ReloadAndReapply;
    if (box.clickedButton() == overwrite) return ChangedChoice::Overwrite;
    // Whatever is not one of the first two buttons, Escape included, ends as Cancel, the choice
    // that writes nothing.
    return ChangedChoice::Cancel;
}

TestSeam<ChangedChoice, const std::string&> seam;

}  // namespace

// The previous question is handed back so that a caller can install it again afterwards.
ChangedQuestion setChangedQuestion(ChangedQuestion ask) { return seam.replace(std::move(ask)); }

ChangedChoice askChanged(const std::string& text) { return seam.run(askWithBox, text); }

}  // namespace dv
