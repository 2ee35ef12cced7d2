#pragma once
// A label that acts as a button: it shows an equipment slot and reports a click on it.
// Fixed size, wrapped plain text, hand cursor, bold, with its own colours so it reads as
// something to press. It takes focus by Tab, and then the keys a button takes.
// A frame that draws its caption itself: a QLabel that takes focus would lay out a text
// document for every caption (for selection and screen readers) that nothing draws here.
#include <QFrame>
#include <QString>

namespace dv {

class SlotLabel : public QFrame {
    Q_OBJECT
public:
    explicit SlotLabel(QWidget* parent = nullptr);

    // The caption, drawn as the characters given (never read as markup); screen readers
    // read it as the slot's name.
    QString text() const { return text_; }
    void setText(const QString& text);

    // Marks a slot that holds what the game would not expect there (a red face and frame).
    void setMisfit(bool misfit);
    bool misfit() const { return misfit_; }
    // The pixel size the caption is drawn at: the largest from the label's own down to a
    // readable floor at which the whole caption fits without breaking inside a word.
    int captionPixelSize() const;

signals:
    // A left-button press and release inside the label, or Enter or Space while it has focus.
    void clicked();
    // Delete while it has focus: the slot is to be emptied.
    void emptied();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Shrinks the font before it breaks inside a word, and only below the floor wraps inside
    // a word that is wider than the label, so no caption is cut off.
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption as drawn: a zero-width space after each "_" lets a long name written with
    // underscores for blanks ("Mail_Hauberk") break there.
    QString drawnText() const;
    QRectF textArea() const;

    QString text_;
    bool pressed_ = false;
    bool misfit_ = false;
};

}  // namespace dv
