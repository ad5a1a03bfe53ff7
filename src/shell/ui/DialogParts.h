#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace qw {

// Widgets and layout pieces the add/edit and helper dialogs share.

// The heading over a dialog's boxes: bold and larger than the text below.
QLabel *newHeading(QWidget *parent, const QString &text);
// "&Cancel" and "&Save" at the right, neither pressed by Enter (Enter moves to the next box).
QHBoxLayout *newCancelSaveRow(QWidget *parent, QPushButton *&cancel, QPushButton *&save);

} // namespace qw
