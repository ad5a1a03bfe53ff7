#pragma once

#include <QDialog>

namespace qw {

// "Quillowen Backup": asks before a copy of the farm's data goes to the maker. A message put in
// by the caller (setMessage) is shown first when the dialog opens.
class TfrmUploadToFerrowick : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUploadToFerrowick(QWidget *parent = nullptr);
    void setMessage(const QString &message) { m_message = message; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_message;
};

} // namespace qw
