#include "platform/ui/ProgressDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

namespace qw {

ProgressDialog::ProgressDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setModal(false);
}

void ProgressDialog::setProgressWidgets(QLabel *status, QProgressBar *gauge)
{
    status_ = status;
    gauge_ = gauge;
}

QString ProgressDialog::shownStatus(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    return shown;
}

void ProgressDialog::setStatus(const QString &text)
{
    status_->setText(shownStatus(text));
    status_->repaint();
}

void ProgressDialog::setMaximum(int maximum)
{
    gauge_->setMaximum(std::max(maximum, 0));
}

void ProgressDialog::setPosition(int position)
{
    // The bar cannot show more than its maximum; the count itself is kept for position().
    gauge_->setValue(std::clamp(position, 0, gauge_->maximum()));
    position_ = position;
}

int ProgressDialog::position() const
{
    return position_;
}

void ProgressDialog::show()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::show();
    repaint();
}

void ProgressDialog::hide()
{
    QDialog::hide();
}

void ProgressDialog::breathe()
{
    // Repaints and timers, but no clicks or keys: a button pressed now would start a second job
    // in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaint();
}

} // namespace qw
