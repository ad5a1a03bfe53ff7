#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

namespace qw {

// "Cow Image": the cow's picture, fitted into the window whenever it is shown or resized.
class TfrmImage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImage(QWidget *parent = nullptr);
    // Loads a picture file; false (and an empty window) when it cannot be read.
    bool LoadPicture(const QString &path);

    QLabel *imgCow = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();
    QPixmap picture_;
};

} // namespace qw
