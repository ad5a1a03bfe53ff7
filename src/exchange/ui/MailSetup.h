#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace qw {

// "e-Mail Setup": the user's mail settings (EM1 to EM8), kept scrambled in the per-user mail
// settings file. "&Save" writes them; "&Cancel" writes nothing.
class TfrmMailSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailSetup(QWidget *parent = nullptr);

    // What pressing "&Save" writes.
    void save();

    QLineEdit *edtName = nullptr;
    QLineEdit *edtAddress = nullptr;
    QComboBox *cbProvider = nullptr;
    QLineEdit *edtServer = nullptr;
    QCheckBox *ckbAuthenticate = nullptr;
    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *ckbShowDialog = nullptr;
    QTabWidget *pages = nullptr;

private:
    void loadProviders();
    void onAuthenticateToggled(bool on);
    QString m_savedUser;
    QString m_savedPassword;
    int m_lastPage = 0;
};

} // namespace qw
