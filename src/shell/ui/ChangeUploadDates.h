#pragma once

#include "shell/ui/EditDialog.h"

#include <QDateTime>

class QLineEdit;

namespace qw {

class DateEntry;

// "Last Upload Date": the date and time of a herd's last upload to its herd-test centre. Save
// stores it (Tag 1) when the hour and minute are in range; otherwise it says so and stays open.
class TfrmSetDates : public EditDialog {
    Q_OBJECT

public:
    TfrmSetDates(const QString &herdCode, const QDateTime &lastUpload, QWidget *parent = nullptr);

    int Tag = 0;
    // The time saved; valid only when Tag is 1.
    QDateTime saved() const { return saved_; }
    void save();

    DateEntry *dtDate;
    QLineEdit *edHour, *edMin, *edHerd;

private:
    QDateTime saved_;
};

} // namespace qw
