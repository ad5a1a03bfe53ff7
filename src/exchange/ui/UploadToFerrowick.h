#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qw {

// "Quillowen Backup": asks before a copy of the farm's data goes to the maker. A message put in
// by the caller (setMessage) is shown first when the dialog opens. The copy leaves the computer
// only by a click on Send or Alt+S: Enter, and the focus when the dialog opens, are Cancel's.
// Without an address to send to (setAddressMissing) the dialog says so and offers no Send.
class TfrmUploadToFerrowick : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUploadToFerrowick(QWidget *parent = nullptr);
    void setMessage(const QString &message) { m_message = message; }
    // The words that tell why the copy cannot go; empty when it can.
    void setAddressMissing(const QString &words);

    QPushButton *btnSend = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblNoAddress = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_message;
};

} // namespace qw
