#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qw {

// The legs-treated dialog of a treatment: the four legs or quarters, ticked with the mouse or
// the keys 1 to 4. The ticks stay for the next use.
// Created at start-up and kept for the whole run.
class TfrmPosition : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPosition(QWidget *parent = nullptr);
    ~TfrmPosition() override;

    // Shows the dialog under the heading given ("Quarter(s) Treated", "Leg(s) Treated"); the legs
    // ticked when it closes ("[FL BR]").
    QString Choose(const QString &heading);
    // The legs ticked now.
    QString Treated() const;

    QLabel *lblHeading = nullptr;
    QCheckBox *cbFrontLeft = nullptr;
    QCheckBox *cbFrontRight = nullptr;
    QCheckBox *cbBackLeft = nullptr;
    QCheckBox *cbBackRight = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TfrmPosition *frmPosition;

} // namespace qw
