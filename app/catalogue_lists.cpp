/*
 * Fills catalogue lists and hides filtered rows without removing them, so row numbers stay equal
 * to catalogue indexes.
 */
#include "app/catalogue_lists.h"

#include "app/qt_text.h"

#include <QListWidget>

namespace dv {

void fillList(QListWidget* list, const QStringList& names)
{
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(names);
    list->setUpdatesEnabled(true);
}

QStringList rowTexts(int32_t count, const std::function<std::string(int32_t)>& name)
{
    QStringList rows;
    rows.reserve(count);
    for (int32_t i = 0; i < count; ++i) rows.append(toQString(name(i)));
    return rows;
}

// Stops at the shorter of `count` and the list's own length; rows from `count` on keep their
// state.
void hideRows(QListWidget* list, int32_t count, const RowKept& keeps)
{
    list->setUpdatesEnabled(false);
    for (int32_t i = 0; i < count && i < list->count(); ++i) list->setRowHidden(i, !keeps(i));
    list->setUpdatesEnabled(true);
}

RowKept matchesOrAll(const Catalogue& catalogue, const std::string& text)
{
    bool any = false;
    for (int32_t i = 0; i < catalogue.Count() && !any; ++i) any = catalogue.matches(i, text);
    // `any` is settled once, here. The catalogue is held by reference and must outlive the
    // returned function; the text is copied.
    return [&catalogue, text, any](int32_t i) { return !any || catalogue.matches(i, text); };
}

}  // namespace dv
