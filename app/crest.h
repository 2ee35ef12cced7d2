#pragma once
// The party page's picture.
#include <QPixmap>
#include <QSize>

namespace dv {

// A shield with a gold chevron and three stars, drawn at its natural size `size` on a
// transparent ground.
QPixmap drawCrest(QSize size);

}  // namespace dv
