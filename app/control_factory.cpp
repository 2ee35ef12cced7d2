/*
 * Creates the named controls at their designed rectangles and computes where they stand when the
 * window is larger. The make functions set a control's special behaviour and leave name, rectangle
 * and tag to place. layOutGrowing works from the designed rectangle, not the current one, so
 * repeated resizing adds up no rounding errors.
 */
#include "app/control_factory.h"

#include "app/file_list_box.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

constexpr int kListItemHeight = 13;

// Rows of one fixed height, so a short list shows as many entries as it was designed for.
class FixedRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the base class; only the height is replaced.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kListItemHeight);
        return size;
    }
};

QListWidget* withFixedRows(QListWidget* list)
{
    // setItemDelegate does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    list->setItemDelegate(new FixedRowHeightDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

}  // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const char* caption, int tag)
{
    auto* button = place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry, tag);
    button->setAutoDefault(false);
    return button;
}

QListWidget* makeList(QWidget* parent, const char* name, const QRect& geometry)
{
    return place(withFixedRows(new QListWidget(parent)), name, geometry);
}

FileListBox* makeFileList(QWidget* parent, const char* name, const QRect& geometry, paths::EntryKind kind,
                          const char* mask)
{
    auto* list = new FileListBox(kind, mask, parent);
    // The result is ignored because it is a plain QListWidget pointer, while the caller needs the
    // FileListBox.
    withFixedRows(list);
    return place(list, name, geometry);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = place(new QLabel(parent), name, geometry);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QRect grown(const QRect& design, const QSize& extra, const Growth& share)
{
    // A window smaller than designed counts as no extra room, so controls do not shrink or move
    // left of their design.
    const int dx = std::max(extra.width(), 0);
    const int dy = std::max(extra.height(), 0);
    // Shares are rounded to whole pixels: 101 extra at 0.7 is 70.7, giving 71. Equal shares round
    // alike, so a control moved by what its neighbour grows keeps its distance.
    const auto part = [](int room, double share) { return static_cast<int>(std::lround(room * share)); };
    return {design.x() + part(dx, share.left), design.y() + part(dy, share.top), design.width() + part(dx, share.width),
            design.height() + part(dy, share.height)};
}

void layOutGrowing(std::initializer_list<GrowingControl> controls, const QSize& extra)
{
    for (const GrowingControl& each : controls) each.control->setGeometry(grown(each.design, extra, each.share));
}

}  // namespace dv
