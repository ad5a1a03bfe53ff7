/*
 * Edits the settings for sending files by FTP or e-mail. The constructor loads them into the
 * boxes, and the FTP panel shows only while FTP is the chosen way. Save() checks the port before
 * it writes anything and returns whether it wrote, and the save button closes the dialog only on
 * true.
 */
#include "exchange/ui/SetFTPLocation.h"

#include "exchange/transfer/AddressBook.h"
#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmSetFTPLocation::TfrmSetFTPLocation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetFTPLocation"));
    setWindowTitle(QStringLiteral("FTP Connection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Quillowen Offsite Backup")));
    auto *top = new QFormLayout;
    cbSendUsing = new QComboBox(this);
    cbSendUsing->addItems({QStringLiteral("FTP"), QStringLiteral("e-Mail")});
    top->addRow(QStringLiteral("Send Using"), cbSendUsing);
    layout->addLayout(top);
    m_ftpPanel = new QWidget(this);
    auto *ftp = new QFormLayout(m_ftpPanel);
    edtHost = new QLineEdit(m_ftpPanel);
    edtPort = new QLineEdit(m_ftpPanel);
    edtSupportFiles = new QLineEdit(m_ftpPanel);
    edtUpload = new QLineEdit(m_ftpPanel);
    for (QLineEdit *box : {edtHost, edtSupportFiles, edtUpload})
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 30 + 16);
    ftp->addRow(QStringLiteral("Host"), edtHost);
    ftp->addRow(QStringLiteral("Port"), edtPort);
    ftp->addRow(QStringLiteral("Support Files Location"), edtSupportFiles);
    ftp->addRow(QStringLiteral("Upload Location"), edtUpload);
    layout->addWidget(m_ftpPanel);
    ckbUploadToMaker = new QCheckBox(QStringLiteral("Internet Backup Quillowen"), this);
    layout->addWidget(ckbUploadToMaker);
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, save));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cbSendUsing, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { m_ftpPanel->setVisible(text == QLatin1String("FTP")); });

    const FtpSettings settings = FtpSettings::load();
    // A stored method that is not in the list gives -1 and falls back to the first entry, FTP.
    const int using_ = cbSendUsing->findText(settings.sendUsing);
    cbSendUsing->setCurrentIndex(using_ < 0 ? 0 : using_);
    // Needed even though the signal is connected: the box starts on FTP, and setting the same
    // index again emits nothing.
    m_ftpPanel->setVisible(cbSendUsing->currentText() == QLatin1String("FTP"));
    edtHost->setText(settings.host);
    edtPort->setText(settings.port);
    edtSupportFiles->setText(settings.supportFiles);
    edtUpload->setText(settings.upload);
    ckbUploadToMaker->setChecked(settings.uploadToMaker);
}

bool TfrmSetFTPLocation::Save()
{
    // Nothing has been written at this point, so a bad port leaves the stored settings untouched.
    if (!isValidPort(edtPort->text())) {
        prompter().error(
            QStringLiteral("The Port must be a number from 1 to 65535, or left blank for 21."));
        edtPort->setFocus();
        return false;
    }
    // The FTP boxes are saved whichever method is chosen, so changing to e-mail and back does not
    // lose them.
    FtpSettings settings;
    settings.sendUsing = cbSendUsing->currentText();
    settings.host = edtHost->text().trimmed();
    // A blank port is stored as 21, the standard FTP port, and " 2121 " is stored as "2121".
    settings.port =
        edtPort->text().trimmed().isEmpty() ? QStringLiteral("21") : edtPort->text().trimmed();
    settings.supportFiles = edtSupportFiles->text().trimmed();
    settings.upload = edtUpload->text().trimmed();
    settings.uploadToMaker = ckbUploadToMaker->isChecked();
    settings.save();
    return true;
}

} // namespace qw
