#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace qw {

// The address book: partners that receive files by e-mail or FTP (table DataTrans).
class TfrmUploadSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUploadSettings(QWidget *parent = nullptr);

    void Refresh();
    QTableWidget *grid = nullptr;

private:
    int currentId() const;
};

// Add or edit one partner; the caption ("Add ..." or "Edit ...") says which.
class TfrmAddEditUploadSetting : public QDialog {
    Q_OBJECT
public:
    TfrmAddEditUploadSetting(int id, QWidget *parent = nullptr);

    // "&Save": false (the dialog stays open, the message shown) when the entry cannot be saved.
    bool Save();

    QLineEdit *edtCentreName = nullptr;
    QRadioButton *rbEMail = nullptr;
    QRadioButton *rbFTP = nullptr;
    QLineEdit *edtEMail = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLineEdit *edtHost = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edtDownload = nullptr;
    QLineEdit *edtUpload = nullptr;
    QCheckBox *ckbAddHerdcode = nullptr;

private:
    void showPanel();
    int m_id = 0;
    QWidget *m_mailPanel = nullptr;
    QWidget *m_ftpPanel = nullptr;
};

} // namespace qw
