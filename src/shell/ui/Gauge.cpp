#include "shell/ui/Gauge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace qw {

TfrmGauge *frmGauge = nullptr;

TfrmGauge::TfrmGauge(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmGauge"));
    setWindowTitle(QStringLiteral("Processing"));
    setModal(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);

    lblStatus = new QLabel(QStringLiteral("Processing Group Request"), panel);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblStatus);

    Gauge = new QProgressBar(panel);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    layout->addWidget(Gauge);

    setFixedSize(360, 90);
}

TfrmGauge::~TfrmGauge()
{
    if (frmGauge == this)
        frmGauge = nullptr;
}

void TfrmGauge::setStatus(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    lblStatus->setText(shown);
    lblStatus->repaint();
}

void TfrmGauge::setMaximum(int maximum)
{
    Gauge->setMaximum(std::max(maximum, 0));
}

void TfrmGauge::setPosition(int position)
{
    // The bar cannot show more than its maximum; the count itself is kept for position().
    Gauge->setValue(std::clamp(position, 0, Gauge->maximum()));
    position_ = position;
}

int TfrmGauge::position() const
{
    return position_;
}

void TfrmGauge::show()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::show();
    repaint();
}

void TfrmGauge::hide()
{
    QDialog::hide();
}

void TfrmGauge::breathe()
{
    // Repaints and timers, but no clicks or keys: a button pressed now would start a second job
    // in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmGauge::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaint();
}

} // namespace qw
