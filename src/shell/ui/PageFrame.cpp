/*
 * Lets a page close the datasets it lists, rescale its font and switch the wait cursor.
 */
#include "shell/ui/PageFrame.h"

#include "core/db/Dataset.h"

#include <QApplication>

namespace qw {

PageFrame::PageFrame(QWidget *parent) : QFrame(parent) {}

void PageFrame::CloseDatasets()
{
    for (db::Dataset *ds : datasets())
        if (ds)
            ds->close();
}

void PageFrame::ScaleBy(double factor)
{
    if (factor <= 0 || factor == scale_)
        return;
    QFont scaled = font();
    // Scales relative to the present factor: 10 points at scale 1 become 12.5 at 1.25, then 15 at
    // 1.5.
    if (scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * factor / scale_);
    else
        scaled.setPixelSize(qRound(scaled.pixelSize() * factor / scale_));
    setFont(scaled);
    scale_ = factor;
}

void PageFrame::showBusy(bool busy)
{
    // Qt stacks override cursors, so a repeated call must not push another.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace qw
