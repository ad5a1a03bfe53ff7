#pragma once

#include "platform/ui/ProgressDialog.h"

class QLabel;
class QProgressBar;

namespace qw {

class BusyAnimation;

// The import and recalculation window: carries the import engines and serves as the progress
// window of the bulk recalculations, key renames, CSV reader and backups. Over the status line
// and the gauge it shows a title picture and an animation that turns while the window is shown;
// its caption names the job. Created at start-up and kept for the whole run.
class TfrmImport : public ProgressDialog {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget *parent = nullptr);
    ~TfrmImport() override;

    void setCaption(const QString &caption) override;
    // Loads the picture from the Settings folder beside the program ("Herd.bmp", also given as
    // "Settings\Herd.bmp"); any format Qt reads. No name, or a file that is missing or cannot be
    // read, leaves the window without a picture.
    void setTitlePicture(const QString &fileName) override;
    // The file the title picture came from; empty when none is shown.
    const QString &titlePictureFile() const { return titlePictureFile_; }

    QLabel *Image1 = nullptr;
    BusyAnimation *Animate1 = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *Gauge1 = nullptr;

private:
    QString titlePictureFile_;
};

extern TfrmImport *frmImport;

} // namespace qw
