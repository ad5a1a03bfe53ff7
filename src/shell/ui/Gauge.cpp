/*
 * Lays out a borderless progress window, a status line over a gauge, and hands both widgets to
 * ProgressDialog. The global frmGauge is not set here; the destructor only clears it.
 */
#include "shell/ui/Gauge.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qw {

TfrmGauge *frmGauge = nullptr;

TfrmGauge::TfrmGauge(QWidget *parent)
    : ProgressDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmGauge"));
    setWindowTitle(QStringLiteral("Processing"));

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

    // Both widgets must exist by now, since the base class is given the pointers themselves.
    setProgressWidgets(lblStatus, Gauge);
    setFixedSize(360, 90);
}

TfrmGauge::~TfrmGauge()
{
    // Clears the global only when it points to this window, so destroying another instance leaves
    // it alone.
    if (frmGauge == this)
        frmGauge = nullptr;
}

} // namespace qw
