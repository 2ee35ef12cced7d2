#pragma once
// Making the window's controls as designed: each one named (its objectName is the name the
// handlers, the tests and the interface language file use), placed at its designed
// rectangle and given its Tag. The window and its pages make their controls through these.
#include "platform/paths.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <initializer_list>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace dv {

class FileListBox;

// Names a control, places it and gives it its Tag.
template <typename Control>
Control* place(Control* control, const char* name, const QRect& geometry, int tag = 0)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setProperty("Tag", tag);
    return control;
}

// A push button that is never a default button (Return does not press it).
QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry, const char* caption, int tag = 0);
// A list of rows of one fixed height, single selection, unsorted.
QListWidget* makeList(QWidget* parent, const char* name, const QRect& geometry);
FileListBox* makeFileList(QWidget* parent, const char* name, const QRect& geometry, paths::EntryKind kind,
                          const char* mask);
// A label that shows its text as plain text.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text);

// The shares of its parent's room beyond the design size that a control takes: it moves right
// by `left` of the extra width and down by `top` of the extra height, and grows by `width`
// and `height` of them. At the design size (no extra room) every control stands at its
// designed rectangle.
struct Growth {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
QRect grown(const QRect& design, const QSize& extra, const Growth& share);

// One control with its designed rectangle and its share of the extra room.
struct GrowingControl {
    QWidget* control;
    QRect design;
    Growth share;
};
// Places each control at its rectangle grown by its share of `extra` (never below zero).
void layOutGrowing(std::initializer_list<GrowingControl> controls, const QSize& extra);

}  // namespace dv
