#pragma once
// Tooltips of list rows made when they are asked for, so a list of thousands of catalogue
// entries makes none ahead of time.
#include <QString>

#include <functional>

class QListWidget;

namespace dv {

// Shows tip(row) as the tooltip of the row under the pointer of `list`; an empty text (or
// no row there) shows none. tip receives -1 where there is no row.
void setRowToolTips(QListWidget* list, std::function<QString(int row)> tip);

}  // namespace dv
