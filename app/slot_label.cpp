#include "app/slot_label.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace dv {
namespace {

// Dark text on a light blue face: readable, and distinct from the page behind it.
const QColor kSlotText(0x10, 0x24, 0x5c);
const QColor kSlotFace(0xdc, 0xe6, 0xf4);
constexpr int kSlotFontPixels = 11;
constexpr int kTextMargin = 2;  // between the raised frame and the text

}  // namespace

SlotLabel::SlotLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);

    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kSlotText);
    colours.setColor(QPalette::Window, kSlotFace);
    setPalette(colours);

    QFont bold = font();
    bold.setPixelSize(kSlotFontPixels);
    bold.setBold(true);
    setFont(bold);
}

void SlotLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void SlotLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!click) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

void SlotLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    QTextOption layout(alignment());
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(palette().color(QPalette::WindowText));
    // Names are written with underscores for blanks ("Mail_Hauberk"): a zero-width space after
    // each lets a long name break there rather than anywhere. Only the drawing changes.
    QString shown = text();
    shown.replace(QLatin1Char('_'), QStringLiteral("_\u200B"));
    painter.drawText(QRectF(contentsRect()).adjusted(kTextMargin, 0, -kTextMargin, 0), shown, layout);
}

}  // namespace dv
