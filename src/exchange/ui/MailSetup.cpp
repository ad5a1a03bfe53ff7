/*
 * Edits the settings for mail sent either straight to a server (first tab) or through a mail
 * program (second tab). The constructor loads the settings file, fills the boxes and connects the
 * reactions to the user's changes around that, so that loading does not set them off. Picking a
 * provider copies its server into the server box, and only the server box is saved. save() reads
 * everything back from the widgets, the current tab included.
 */
#include "exchange/ui/MailSetup.h"

#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/transfer/InternetTransfer.h"
#include "platform/MailClient.h"
#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qw {

TfrmMailSetup::TfrmMailSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailSetup"));
    setWindowTitle(QStringLiteral("e-Mail Setup"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Outgoing e-Mail Setup")));
    auto *who = new QFormLayout;
    edtName = new QLineEdit(this);
    edtAddress = new QLineEdit(this);
    who->addRow(QStringLiteral("Your Name:"), edtName);
    who->addRow(QStringLiteral("Your e-Mail Address:"), edtAddress);
    layout->addLayout(who);

    pages = new QTabWidget(this);
    auto *direct = new QWidget(pages);
    auto *directForm = new QFormLayout(direct);
    cbProvider = new QComboBox(direct);
    edtServer = new QLineEdit(direct);
    ckbAuthenticate = new QCheckBox(QStringLiteral("My Server Requires Authentication"), direct);
    edtUser = new QLineEdit(direct);
    edtPassword = new QLineEdit(direct);
    edtPassword->setEchoMode(QLineEdit::Password);
    // Wide enough to show an address or a mail server's name whole.
    for (QWidget *box : std::initializer_list<QWidget *>{edtName, edtAddress, cbProvider, edtServer,
                                                         edtUser, edtPassword})
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 30 + 16);
    directForm->addRow(QStringLiteral("Your Internet Provider"), cbProvider);
    directForm->addRow(QStringLiteral("Outgoing Mail Server:"), edtServer);
    directForm->addRow(ckbAuthenticate);
    directForm->addRow(QStringLiteral("User Name:"), edtUser);
    directForm->addRow(QStringLiteral("Password:"), edtPassword);
    pages->addTab(direct, QStringLiteral("Send Direct"));
    auto *external = new QWidget(pages);
    auto *externalLayout = new QVBoxLayout(external);
    ckbShowDialog = new QCheckBox(QStringLiteral("Show Send Mail Dialog"), external);
    externalLayout->addWidget(ckbShowDialog);
    externalLayout->addStretch();
    pages->addTab(external, QStringLiteral("External Mail Program"));
    layout->addWidget(pages);

    QPushButton *cancel = nullptr;
    QPushButton *saveButton = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, saveButton));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });

    const MailSettings settings = MailSettings::load(mailSettingsFile());
    // Kept for onAuthenticateToggled(), which puts them in the boxes, so they must be set before
    // its first call below.
    m_savedUser = settings.userName;
    m_savedPassword = settings.password;
    edtName->setText(settings.senderName);
    edtAddress->setText(settings.senderAddress);
    edtServer->setText(settings.server);
    loadProviders();
    // A server that no provider has gives -1 and leaves the provider box blank, while the server
    // box still shows it.
    cbProvider->setCurrentIndex(cbProvider->findData(settings.server));
    // activated fires only on the user's own choice, so selecting a provider in code does not
    // rewrite the server box.
    connect(cbProvider, &QComboBox::activated, this,
            [this](int index) { edtServer->setText(cbProvider->itemData(index).toString()); });
    ckbAuthenticate->setChecked(settings.authenticate);
    // Called by hand because setChecked() emits nothing when the state stays the same, and the
    // signal is connected only afterwards.
    onAuthenticateToggled(settings.authenticate);
    connect(ckbAuthenticate, &QCheckBox::toggled, this, &TfrmMailSetup::onAuthenticateToggled);
    if (settings.useMailProgram) {
        // Done before currentChanged is connected, so opening on a saved mail program page gives
        // no warning.
        pages->setCurrentIndex(1);
        ckbShowDialog->setChecked(settings.showMailDialog);
    }
    m_lastPage = pages->currentIndex();
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Only a move from the first tab to the second is checked. Without a mail client the user
        // is warned and put back; m_lastPage then stays 0, so another try is checked again.
        if (index == 1 && m_lastPage == 0 && !MailClient::available()) {
            prompter().warning(QStringLiteral(
                "No compliant e-Mail client installed on this computer.\r\rIf you are unable to use "
                "Send Direct to send e-mail contact Quillowen Support for more information and "
                "assistance."));
            // Stops the move back from running this handler a second time.
            QSignalBlocker block(pages);
            pages->setCurrentIndex(0);
            return;
        }
        m_lastPage = index;
    });
}

// Fills the list from the database, or from the shipped file when the table gives no rows or
// cannot be read. With no open database the list stays empty.
void TfrmMailSetup::loadProviders()
{
    cbProvider->clear();
    if (!dm || !dm->DatabaseOpen())
        return;
    try {
        db::Statement st = db::jet::prepare(
            dm->db, QStringLiteral("SELECT ISP, Server FROM MailServers ORDER BY ISP"));
        while (st.step())
            cbProvider->addItem(st.value(0).toString(), st.value(1).toString());
    } catch (const std::exception &) {
        // Without the provider list the server is typed.
    }
    if (cbProvider->count() > 0)
        return;
    // A farm whose list was never loaded is offered the shipped one.
    QFile shipped(QDir(ProgramFolder).filePath(QStringLiteral("Settings/MailServers.csv")));
    if (!shipped.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QString &line :
         QString::fromLatin1(shipped.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The name ends at the first comma and the rest is the server: "Farmnet, mail1" gives
        // "Farmnet" and "mail1". Trimming also drops a carriage return left at the line's end, and
        // a line lacking either part is passed over.
        const QString isp = line.section(QLatin1Char(','), 0, 0).trimmed();
        const QString server = line.section(QLatin1Char(','), 1).trimmed();
        if (!isp.isEmpty() && !server.isEmpty())
            cbProvider->addItem(isp, server);
    }
}

// Switching off empties and disables both boxes; switching on puts back the values loaded when the
// dialog opened, not anything typed since.
void TfrmMailSetup::onAuthenticateToggled(bool on)
{
    edtUser->setEnabled(on);
    edtPassword->setEnabled(on);
    edtUser->setText(on ? m_savedUser : QString());
    edtPassword->setText(on ? m_savedPassword : QString());
}

void TfrmMailSetup::save()
{
    MailSettings settings;
    settings.senderName = edtName->text();
    settings.senderAddress = edtAddress->text();
    settings.server = edtServer->text().trimmed();
    settings.useMailProgram = pages->currentIndex() == 1;
    // A tick on the second tab counts only while that tab is the current one.
    settings.showMailDialog = settings.useMailProgram && ckbShowDialog->isChecked();
    settings.authenticate = ckbAuthenticate->isChecked();
    // Without authentication both are written empty, whatever was loaded.
    settings.userName = settings.authenticate ? edtUser->text() : QString();
    settings.password = settings.authenticate ? edtPassword->text() : QString();
    settings.save(mailSettingsFile());
}

} // namespace qw
