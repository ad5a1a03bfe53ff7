/*
 * Draws a ring of spokes whose solid one steps round with a timer. Showing the widget starts the
 * timer and hiding it stops it; each tick moves the frame on and asks for a repaint, which works
 * out every spoke's fade from that frame alone. Hiding does not reset the frame, so the wheel
 * resumes where it stopped.
 */
#include "platform/ui/BusyAnimation.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace qw {

BusyAnimation::BusyAnimation(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % Spokes;
        update();
    });
    setMinimumSize(sizeHint());
}

bool BusyAnimation::isRunning() const
{
    return timer_->isActive();
}

void BusyAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void BusyAnimation::hideEvent(QHideEvent *event)
{
    timer_->stop();
    QWidget::hideEvent(event);
}

void BusyAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QPen pen(ink);
    pen.setWidthF(side / 12);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < Spokes; ++i) {
        // The spoke of the current frame is solid; those behind it fade.
        const int age = (frame_ - i + Spokes) % Spokes;
        QColor c = ink;
        // Age 0 gives alpha 1.0, age 6 gives 0.6 and age 11 about 0.27, so even the oldest spoke
        // stays visible.
        c.setAlphaF(1.0 - 0.8 * age / Spokes);
        pen.setColor(c);
        painter.setPen(pen);
        // Rotations add up on a painter, so each spoke starts again from the centred, unturned
        // state.
        painter.save();
        painter.rotate(360.0 * i / Spokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}

} // namespace qw
