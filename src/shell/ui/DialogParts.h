#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qw {

// Widgets and layout pieces the add/edit and helper dialogs share.

// The heading over a dialog's boxes: bold and larger than the text below.
QLabel *newHeading(QWidget *parent, const QString &text);
// "&Cancel" and "&Save" at the right, neither pressed by Enter (Enter moves to the next box).
QHBoxLayout *newCancelSaveRow(QWidget *parent, QPushButton *&cancel, QPushButton *&save);
// A button Enter does not press (Enter moves to the next box).
QPushButton *newButton(QWidget *parent, const QString &caption);
// The caption of a Search button in a dialog that also has Save: its key is Alt+R, Alt+S being
// Save's (two buttons on one key make the key move between them and press neither).
QString searchButtonCaption();
// A dialog that sends the farm's data off the computer: Enter presses the button that keeps the
// data here (keep), which also holds the focus when the dialog opens; the sending button (send)
// is pressed only by a click or its Alt key, never by Enter or by a key while it has the focus.
void sendOnlyOnPurpose(QPushButton *send, QPushButton *keep);
// What the farmer types into the box turns into capitals as it is typed, the caret staying put.
void capitalsAsTyped(QLineEdit *box);
// Puts the box's text in capitals, the caret staying put, when text (what it holds) has small
// letters; true when it did (the box then tells textChanged again, in capitals). A box already in
// capitals is left alone, its undo history with it.
bool putInCapitals(QLineEdit *box, const QString &text);
// The row at the top of a search dialog: "Search" and the box the farmer types in, which fills
// the row and is returned.
QLineEdit *addSearchRow(QWidget *parent, QBoxLayout *layout);

} // namespace qw
