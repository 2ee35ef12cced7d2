/*
 * Reads and sets captions whatever the control's class, and takes names out of selected paths.
 * setCaption and captionOf know the same three classes; for any other control the first does
 * nothing and the second gives an empty text.
 */
#include "app/form_controls.h"

#include "app/qt_text.h"
#include "app/slot_label.h"
#include "game/game_module.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

namespace dv {

void setCaption(QWidget* control, const std::string& narrowText)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // By default a QLabel guesses the format, and a name with tags in it could be drawn as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(toQString(narrowText));
    } else if (auto* slot = qobject_cast<SlotLabel*>(control)) {
        slot->setText(toQString(narrowText));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // A button reads "&" as a shortcut mark; doubling it shows the text as it is.
        button->setText(toQString(narrowText).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

std::string captionOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control)) return fromQString(label->text());
    if (auto* slot = qobject_cast<const SlotLabel*>(control)) return fromQString(slot->text());
    // Undoes the doubling of setCaption: "A && B" on the button comes back as "A & B".
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return fromQString(button->text().replace(QLatin1String("&&"), QLatin1String("&")));
    return {};
}

int selectedRow(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

std::string fileNamePart(std::string_view path)
{
    // Cuts after the last backslash or colon, so "C:\Saves\a.sav" and "C:a.sav" both give "a.sav".
    size_t cut = path.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string folderNameFromSelection(std::string_view selectedPath)
{
    return listedFolderName(fileNamePart(selectedPath));
}

}  // namespace dv
