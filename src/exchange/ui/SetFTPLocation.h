#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace qw {

// "FTP Connection": how files reach the maker (the FTP keys of Config.Ini) and whether the program
// offers to send a copy of the farm's data.
class TfrmSetFTPLocation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetFTPLocation(QWidget *parent = nullptr);
    // "&Save": false (the dialog stays open) when the port is not a port number.
    bool Save();

    QComboBox *cbSendUsing = nullptr;
    QLineEdit *edtHost = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edtSupportFiles = nullptr;
    QLineEdit *edtUpload = nullptr;
    QCheckBox *ckbUploadToMaker = nullptr;

private:
    QWidget *m_ftpPanel = nullptr;
};

} // namespace qw
