#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace qw {

// The key filter of a box of numbers: "Number" lets digits, "-", one "." through (the common
// numeric filter on the box's own text); "Digits" only digits. Backspace, Enter, Esc and the
// moving keys always pass. A box entered from the keyboard (Enter, Tab, or the program moving
// the focus there) has its text selected, so that what the farmer types replaces the number
// rather than running on from its end. Installed on the box, owned by it.
class NumberBoxFilter : public QObject {
public:
    NumberBoxFilter(QLineEdit *box, QString kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *box_;
    QString kind_;
};

} // namespace qw
