#pragma once
// What the handlers share for reading and setting controls: captions in the narrow set,
// list selections, and the names taken from a file list box's selected path.
#include <string>
#include <string_view>

class QListWidget;
class QWidget;

namespace dv {

// Sets the caption of a label or a button; the text is shown as plain text.
void setCaption(QWidget* control, const std::string& narrowText);
// The caption of a label or a button, in the narrow set.
std::string captionOf(const QWidget* control);

// The selected row of a single-selection list; -1 when no row is selected.
int selectedRow(const QListWidget* list);

// The file-name part of a path: the text after its last "\" or ":".
std::string fileNamePart(std::string_view path);
// The folder name of a folder list's selected path: listedFolderName of its file-name part.
std::string folderNameFromSelection(std::string_view selectedPath);

}  // namespace dv
