/*
 * Turns Enter and Escape into steps forward and back through the boxes, and reports to focusLeft
 * when the focus passes from one box of the visible dialog to another. The moving_ flag keeps
 * moves made by the program from being reported.
 */
#include "events/ui/EntryDialog.h"

#include <QApplication>
#include <QKeyEvent>

namespace qw {

EntryDialog::EntryDialog(QWidget *parent) : QDialog(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &EntryDialog::focusChanged);
}

EntryDialog::~EntryDialog() { disconnect(qApp, nullptr, this, nullptr); }

void EntryDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        focusPreviousChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void EntryDialog::moveFocus(QWidget *to)
{
    if (!to)
        return;
    moving_ = true;
    to->setFocus(Qt::OtherFocusReason);
    moving_ = false;
}

void EntryDialog::focusChanged(QWidget *old, QWidget *now)
{
    // Moving into a child of the same box, or out of the dialog, does not count as leaving.
    if (moving_ || !isVisible() || !old || !now || old == now || !isAncestorOf(old)
        || !isAncestorOf(now) || old->isAncestorOf(now))
        return;
    // A check may move the focus back; that move is not the farmer leaving a box.
    moving_ = true;
    focusLeft(old, now);
    moving_ = false;
}

} // namespace qw
