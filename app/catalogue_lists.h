#pragma once
// The lists that show a catalogue: row i is entry i, so a row's number is the catalogue
// index the save stores. Filling one, and hiding the rows a filter leaves out.
#include "catalogues/catalogue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

class QListWidget;

namespace dv {

// Replaces every row of `list` with `names` (row i is entry i). Nothing is selected: a click
// on a slot must follow a choice.
void fillList(QListWidget* list, const QStringList& names);

// Rows 0 .. count-1, each the text name(i) gives.
QStringList rowTexts(int32_t count, const std::function<std::string(int32_t)>& name);

// Which rows a list keeps: keeps(i) for row i.
using RowKept = std::function<bool(int32_t row)>;

// Hides row i of `list` (i below `count`) where !keeps(i).
void hideRows(QListWidget* list, int32_t count, const RowKept& keeps);

// The rows of `catalogue` that match `text`. The one text serves three lists: one where it
// matches nothing keeps all its rows, so finding an item does not empty the modifier list
// the item's modifier is chosen from.
RowKept matchesOrAll(const Catalogue& catalogue, const std::string& text);

}  // namespace dv
