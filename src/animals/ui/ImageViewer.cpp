/*
 * Shows one picture in a dialog, recomputing the label's place from the window and picture sizes
 * after each load, show or resize.
 */
#include "animals/ui/ImageViewer.h"

#include "animals/cow/CowCard.h"

#include <QLabel>

namespace qw {

TfrmImage::TfrmImage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(QStringLiteral("Cow Image"));
    setSizeGripEnabled(true);
    resize(640, 480);
    imgCow = new QLabel(this);
    imgCow->setScaledContents(true);
}

bool TfrmImage::LoadPicture(const QString &path)
{
    picture_ = QPixmap(path);
    imgCow->setPixmap(picture_);
    fit();
    return !picture_.isNull();
}

// An unreadable file leaves a null pixmap, so the label is hidden and LoadPicture returns false.
void TfrmImage::fit()
{
    const QRect place = CowCard::ScaleImage(size(), picture_.size());
    imgCow->setGeometry(place);
    imgCow->setVisible(!picture_.isNull());
}

void TfrmImage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fit();
}

void TfrmImage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fit();
}

} // namespace qw
