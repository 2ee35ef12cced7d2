/*
 * Answers the tooltip event of a list's viewport with text made at that moment. setRowToolTips
 * creates a filter object that the list owns as its QObject child, so it is deleted with the list.
 */
#include "app/row_tooltips.h"

#include <QEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

namespace dv {
namespace {

// Watches the list's viewport, where the pointer is, for the tooltip event.
class RowToolTips : public QObject {
public:
    RowToolTips(QListWidget* list, std::function<QString(int)> tip) : QObject(list), list_(list), tip_(std::move(tip))
    {
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != list_->viewport()) return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        // The event's position is in viewport coordinates, which itemAt expects.
        const QString text = tip_(list_->row(list_->itemAt(help->pos())));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, list_->viewport());
        // Ends the event here, so a filter installed earlier on the same viewport is not asked.
        return true;
    }

private:
    QListWidget* list_;
    std::function<QString(int)> tip_;
};

}  // namespace

void setRowToolTips(QListWidget* list, std::function<QString(int row)> tip) { new RowToolTips(list, std::move(tip)); }

}  // namespace dv
