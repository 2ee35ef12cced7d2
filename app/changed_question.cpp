#include "app/changed_question.h"

#include "app/exception_display.h"
#include "app/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace dv {
namespace {

ChangedChoice askWithBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), toQString(text), QMessageBox::NoButton,
                    nullptr);
    box.setTextFormat(Qt::PlainText);
    QPushButton* reload = box.addButton(QStringLiteral("Reload and reapply my edits"), QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(reload);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload) return ChangedChoice::ReloadAndReapply;
    if (box.clickedButton() == overwrite) return ChangedChoice::Overwrite;
    return ChangedChoice::Cancel;
}

ChangedQuestion& installed()
{
    static ChangedQuestion question;
    return question;
}

}  // namespace

ChangedQuestion setChangedQuestion(ChangedQuestion ask)
{
    ChangedQuestion previous = std::move(installed());
    installed() = std::move(ask);
    return previous;
}

ChangedChoice askChanged(const std::string& text) { return installed() ? installed()(text) : askWithBox(text); }

}  // namespace dv
