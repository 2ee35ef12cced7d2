/*
 * Draws a caption on a raised face and turns mouse and key input into clicked() and emptied().
 * text_ and misfit_ hold what is shown; their setters ignore an unchanged value and otherwise ask
 * for a repaint. paintEvent takes its font size from captionPixelSize(), which measures the same
 * drawnText() and textArea() that are then drawn, so a change to one side must reach the other.
 */
#include "app/slot_label.h"

#include <QColor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace dv {
namespace {

// Dark text on a light blue face: readable, and distinct from the page behind it.
const QColor kSlotText(0x10, 0x24, 0x5c);
const QColor kSlotFace(0xdc, 0xe6, 0xf4);
const QColor kMisfitText(0x7a, 0x10, 0x10);
const QColor kMisfitFace(0xf6, 0xd8, 0xd8);
constexpr int kSlotFontPixels = 11;
constexpr int kSmallestFontPixels = 8;  // still readable at 96 dots per inch
constexpr int kTextMargin = 2;  // between the raised frame and the text
constexpr int kFocusInset = 3;  // the focus outline, inside the raised frame
constexpr Qt::Alignment kAlignment = Qt::AlignCenter;

}  // namespace

SlotLabel::SlotLabel(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Makes Qt fill the widget with the palette's Window colour; the face colours show only
    // through this.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kSlotText);
    colours.setColor(QPalette::Window, kSlotFace);
    setPalette(colours);

    QFont bold = font();
    bold.setPixelSize(kSlotFontPixels);
    bold.setBold(true);
    setFont(bold);
}

void SlotLabel::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    update();
}

void SlotLabel::mousePressEvent(QMouseEvent* event)
{
    // Remembers that a left press began here, for the release to check. Other buttons go on to
    // QFrame.
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void SlotLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release reaches this label even when the pointer has left it, so dragging off before
    // letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!click) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

void SlotLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit clicked();
        return;
    case Qt::Key_Delete:
        event->accept();
        emit emptied();
        return;
    default: QFrame::keyPressEvent(event);
    }
}

void SlotLabel::setMisfit(bool misfit)
{
    if (misfit == misfit_) return;
    misfit_ = misfit;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, misfit ? kMisfitText : kSlotText);
    colours.setColor(QPalette::Window, misfit ? kMisfitFace : kSlotFace);
    setPalette(colours);
    update();
}

QString SlotLabel::drawnText() const
{
    QString shown = text();
    // Only this copy gets the break points; text() and the accessible name keep the caption as
    // given.
    shown.replace(QLatin1Char('_'), QStringLiteral("_\u200B"));
    return shown;
}

QRectF SlotLabel::textArea() const { return QRectF(contentsRect()).adjusted(kTextMargin, 0, -kTextMargin, 0); }

int SlotLabel::captionPixelSize() const
{
    const QString shown = drawnText();
    const QRectF area = textArea();
    QFont sized = font();
    // Tries 11, 10 and 9 pixels; 8 is the floor and is returned without being measured.
    for (int pixels = kSlotFontPixels; pixels > kSmallestFontPixels; --pixels) {
        sized.setPixelSize(pixels);
        // Wraps at word boundaries only, so a word wider than the area makes the needed width too
        // large and a smaller size is tried.
        const QRectF needed = QFontMetricsF(sized).boundingRect(area, Qt::TextWordWrap | int(kAlignment), shown);
        if (needed.width() <= area.width() && needed.height() <= area.height()) return pixels;
    }
    return kSmallestFontPixels;
}

void SlotLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    if (misfit_) {
        painter.setPen(QPen(kMisfitText, 2));
        // The 2 pixel pen is centred on the rectangle's edge, so an inset of 1 keeps the whole
        // stroke inside: it covers 0 to 2 on the left.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        // The focused label is outlined, as a focused button is, inside its frame.
        QPen focusPen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(focusPen);
        // A 1 pixel pen draws the right and bottom lines one pixel further out, hence the extra 1:
        // at width 100 the lines fall on columns 3 and 96, three pixels from each edge.
        painter.drawRect(QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
    QFont sized = font();
    sized.setPixelSize(captionPixelSize());
    painter.setFont(sized);
    QTextOption layout(kAlignment);
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea(), drawnText(), layout);
}

}  // namespace dv
