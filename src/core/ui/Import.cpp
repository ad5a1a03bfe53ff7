/*
 * Lays out a progress window from a picture, an animation, a status line and a gauge, and gives
 * the last two to the ProgressDialog base to drive. Only the picture comes and goes afterwards,
 * and the window's size follows it.
 */
#include "core/ui/Import.h"

#include "core/SharedGlobals.h"
#include "core/ui/SettingsPicture.h"
#include "platform/ui/BusyAnimation.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qw {

TfrmImport *frmImport = nullptr;

TfrmImport::TfrmImport(QWidget *parent) : ProgressDialog(parent)
{
    setObjectName(QStringLiteral("frmImport"));

    auto *layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Hidden widgets take no room in a layout, so the window starts without a gap above the status
    // row.
    Image1->hide();
    layout->addWidget(Image1);

    auto *row = new QHBoxLayout;
    Animate1 = new BusyAnimation(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    row->addWidget(Animate1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setMinimumWidth(320);
    row->addWidget(lblStatus, 1);
    layout->addLayout(row);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    layout->addWidget(Gauge1);

    setProgressWidgets(lblStatus, Gauge1);
    // Ties the window to its layout's size hint: it grows or shrinks with the picture, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmImport::~TfrmImport()
{
    // Destroying some other instance must not clear the global.
    if (frmImport == this)
        frmImport = nullptr;
}

void TfrmImport::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TfrmImport::setTitlePicture(const QString &fileName)
{
    // The call empties titlePictureFile_ before it tries to load, so a failure leaves neither an
    // old name nor an old picture.
    const QPixmap picture = loadSettingsPicture(fileName, &titlePictureFile_);
    if (picture.isNull()) {
        Image1->clear();
        Image1->hide();
        return;
    }
    Image1->setPixmap(picture);
    Image1->show();
}

} // namespace qw
