#pragma once
// A label that acts as a button: it shows an equipment slot and reports a click on it.
// Fixed size, wrapped plain text, hand cursor, bold, with its own colours so it reads as
// something to press.
#include <QLabel>

namespace dv {

class SlotLabel : public QLabel {
    Q_OBJECT
public:
    explicit SlotLabel(QWidget* parent = nullptr);

signals:
    // A left-button press and release inside the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Wraps between words, and inside a word that is wider than the label (item names such
    // as "Mail_Hauberk" have no spaces), so no caption is cut off at the sides.
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace dv
