/*
 * Makes Enter and Esc walk through a dialog's controls, picks the first box on opening and reports
 * when the farmer leaves a box. The application's focus signal feeds focusChanged, which drops
 * moves that do not count and passes the others to focusLeft. The flag moving_ marks the dialog's
 * own moves, and those a focusLeft check makes, so that they are not reported.
 */
#include "shell/ui/EditDialog.h"

#include "core/ui/SettingsPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace qw {

EditDialog::EditDialog(QWidget *parent) : QDialog(parent)
{
    titlePicture_ = new QLabel(this);
    titlePicture_->setObjectName(QStringLiteral("imgTitle"));
    titlePicture_->setAlignment(Qt::AlignCenter);
    titlePicture_->hide();
    connect(qApp, &QApplication::focusChanged, this, &EditDialog::focusChanged);
}

EditDialog::~EditDialog()
{
    // Destroying the child controls can move the focus, and that signal must not reach an object
    // whose own part is already gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void EditDialog::setTitlePicture(const QString &fileName)
{
    const QPixmap picture = loadSettingsPicture(fileName, &titlePictureFile_);
    titlePicture_->setPixmap(picture);
    titlePicture_->setVisible(!picture.isNull());
}

QHBoxLayout *EditDialog::newTitleRow(QLabel *heading) const
{
    auto *row = new QHBoxLayout;
    row->addWidget(titlePicture_);
    row->addWidget(heading, 1);
    return row;
}

void EditDialog::keyPressEvent(QKeyEvent *event)
{
    // Only keys the focused control did not use arrive here; a DateEntry that refuses its text
    // accepts Enter, so the focus stays there.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    case Qt::Key_Escape: focusPreviousChild(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void EditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // focusWidget() also names a child given the focus before the window was shown, so the
    // dialog's own choice wins.
    QWidget *chosen = focusWidget();
    if (chosen && chosen != this && isAncestorOf(chosen))
        return;
    if (QWidget *box = firstBox())
        moveFocus(box);
}

QWidget *EditDialog::firstBox() const
{
    QWidget *w = nextInFocusChain();
    // The focus chain is a ring that leads back to the dialog; the guard bounds the walk at 1000
    // steps.
    for (int guard = 0; w && w != this && guard < 1000; ++guard, w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(this)
            || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(w))
            continue;
        // A box inside a composite box (a combo's line edit) is reached through its owner.
        if (w->focusProxy())
            continue;
        return w;
    }
    return nullptr;
}

void EditDialog::moveFocus(QWidget *to)
{
    if (!to)
        return;
    moving_ = true;
    to->setFocus(Qt::OtherFocusReason);
    moving_ = false;
}

void EditDialog::focusChanged(QWidget *old, QWidget *now)
{
    if (moving_ || !isVisible() || !old || !now || old == now || !isAncestorOf(old)
        || !isAncestorOf(now) || old->isAncestorOf(now))
        return;
    // A check may move the focus back; that move is not the farmer leaving a box.
    moving_ = true;
    focusLeft(old, now);
    moving_ = false;
}

} // namespace qw
