#pragma once

#include "animals/cow/CowCard.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qw {

// "Award": the cow's award, saved when the box is not empty.
class TfrmAward : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAward(AwardForm &form, QWidget *parent = nullptr);

    QLineEdit *edtAward = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    AwardForm &form_;
};

} // namespace qw
