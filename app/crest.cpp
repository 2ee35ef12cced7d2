/*
 * Paints the emblem with QPainter in three layers: the shield, the chevron clipped to its shape,
 * then the stars. Positions scale with `size`, while the margin, pen widths and star radii are
 * fixed pixels, so these look heavier in a smaller picture.
 */
#include "app/crest.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace dv {

QPixmap drawCrest(QSize size)
{
    QPixmap crest(size);
    crest.fill(Qt::transparent);
    QPainter painter(&crest);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    const qreal margin = 6;
    QPainterPath shield;
    shield.moveTo(margin, margin);
    shield.lineTo(w - margin, margin);
    shield.lineTo(w - margin, h * 0.5);
    shield.cubicTo(w - margin, h * 0.78, w * 0.72, h * 0.9, w / 2, h - margin);
    shield.cubicTo(w * 0.28, h * 0.9, margin, h * 0.78, margin, h * 0.5);
    shield.closeSubpath();

    // A flat field, as heraldry paints one; a gradient would also start Qt's thread pool
    // (it fills gradients in parallel) while the window starts.
    painter.setPen(QPen(QColor(0x3a, 0x2a, 0x10), 3));
    painter.setBrush(QColor(0x24, 0x3a, 0x6e));
    painter.drawPath(shield);

    // The chevron's ends lie at the margin, where the shield already curves inwards; without the
    // clip they would stick out past its sides.
    painter.setClipPath(shield);
    QPainterPath chevron;
    chevron.moveTo(margin, h * 0.72);
    chevron.lineTo(w / 2, h * 0.38);
    chevron.lineTo(w - margin, h * 0.72);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xd9, 0xb2, 0x3c), 14, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(chevron);

    painter.setClipping(false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xe6, 0xc0));
    const QPointF stars[] = {{w * 0.3, h * 0.2}, {w * 0.7, h * 0.2}, {w / 2, h * 0.68}};
    for (const QPointF& centre : stars) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? 9.0 : 4.0;
            // Ten corners, 36 degrees apart and alternately 9 and 4 pixels from the centre. It
            // starts at -90 degrees, which is up because y grows downwards: i = 0 gives (0, -9), i
            // = 5 gives (0, 4).
            const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        painter.drawPolygon(star);
    }
    return crest;
}

}  // namespace dv
