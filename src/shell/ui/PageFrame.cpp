#include "shell/ui/PageFrame.h"

#include "core/db/Dataset.h"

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
    if (scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * factor / scale_);
    else
        scaled.setPixelSize(qRound(scaled.pixelSize() * factor / scale_));
    setFont(scaled);
    scale_ = factor;
}

} // namespace qw
