/*
 * Shows what the transfer core is doing and passes its callers' requests on to it. The constructor
 * builds the window and hands the core a set of hooks, which the core calls to show or hide the
 * window, add log lines, move the gauge and ask for a message or mail settings. The network
 * operations go the other way, straight to the one shared core, with their results returned
 * unchanged. Showing the window resets it and opens the log; hiding it closes the log.
 */
#include "exchange/ui/Internet.h"

#include "core/backup/InternalBackup.h"
#include "exchange/transfer/InternetTransfer.h"
#include "exchange/ui/MailMessage.h"
#include "exchange/ui/MailSetup.h"
#include "shell/ui/DialogParts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qw {

// Set by the first window constructed and null again once that window is destroyed.
TfrmInternet *frmInternet = nullptr;

TfrmInternet::TfrmInternet(QWidget *parent)
    : QDialog(parent),
      m_transfer(InternetTransfer::instance())
{
    setObjectName(QStringLiteral("frmInternet"));
    setWindowTitle(QStringLiteral("Quillowen Internet Transfer"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!frmInternet)
        frmInternet = this;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Quillowen Internet Transfer")));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    layout->addWidget(Gauge1);
    auto *figures = new QFormLayout;
    lblSpeed = new QLabel(this);
    lblTime = new QLabel(this);
    lblSize = new QLabel(this);
    figures->addRow(QStringLiteral("Transfer Speed:"), lblSpeed);
    figures->addRow(QStringLiteral("Time Remaining:"), lblTime);
    figures->addRow(QStringLiteral("File Size:"), lblSize);
    layout->addLayout(figures);
    layout->addWidget(new QLabel(QStringLiteral("Communications Log"), this));
    lbLog = new QListWidget(this);
    lbLog->setObjectName(QStringLiteral("lbLog"));
    layout->addWidget(lbLog, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAbort = new QPushButton(QStringLiteral(" &Abort Transfer"), this);
    btnClose = new QPushButton(QStringLiteral(" &Close"), this);
    btnAbort->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnAbort);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(520, 420);

    // Abort only raises a flag in the core; the next showing of the window lowers it again.
    connect(btnAbort, &QPushButton::clicked, this, [this] { m_transfer.setAbortTransfer(); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmInternet::onClose);

    // The hooks capture this window, so they must not outlive it: the destructor puts empty ones
    // in their place.
    TransferWindowHooks hooks;
    hooks.show = [this](bool showAbort) {
        btnAbort->setVisible(showAbort);
        // Modality has to be settled before show(), since Qt applies a change of it only when a
        // window is next shown.
        takeModalityOfTheActiveDialog();
        show();
        raise();
    };
    hooks.hide = [this] { hide(); };
    hooks.addListLine = [this](const QString &line) {
        lbLog->addItem(line);
        // Selecting the newest line keeps it scrolled into view.
        lbLog->setCurrentRow(lbLog->count() - 1);
    };
    hooks.clearList = [this] { lbLog->clear(); };
    hooks.setStatus = [this](const QString &text) { lblStatus->setText(text); };
    hooks.setFileSize = [this](const QString &text) { lblSize->setText(text); };
    hooks.progress = [this](qint64 done, qint64 total, const QString &speed,
                            const QString &remaining) {
        // The gauge counts in kilobytes so that files beyond 2 GB fit its range.
        Gauge1->setMaximum(int(qMax<qint64>(total / 1024, 1)));
        // The maximum is set first because a progress bar ignores a value outside its range. A
        // total of 5,242,880 bytes gives a maximum of 5120, and 1,048,576 bytes done stand at
        // 1024. A total of 0 gives a maximum of 1 and a value of 0, and a done count beyond the
        // total is cut to it.
        Gauge1->setValue(int(qMin(done, qMax<qint64>(total, 0)) / 1024));
        lblSpeed->setText(speed);
        lblTime->setText(remaining);
    };
    hooks.editMessage = [this](const QString &title,
                               const QString &text) -> std::optional<QString> {
        TfrmMailMessage dialog(this);
        dialog.setTitle(title);
        dialog.setMessage(text);
        dialog.exec();
        // Nothing returned means the user did not send; an emptied message that was sent comes
        // back as an empty string, so the two can be told apart.
        if (dialog.Tag() != 1)
            return std::nullopt;
        return dialog.message();
    };
    hooks.openMailSetup = [this] {
        TfrmMailSetup setup(this);
        setup.exec();
    };
    m_transfer.setHooks(hooks);
    InternalBackupHooks::CloseConnection = [this] { CloseConnection(); };
}

TfrmInternet::~TfrmInternet()
{
    if (frmInternet == this) {
        frmInternet = nullptr;
        // The core and the backup would otherwise call into a destroyed window.
        m_transfer.setHooks({});
        InternalBackupHooks::CloseConnection = nullptr;
    }
}

void TfrmInternet::showEvent(QShowEvent *event)
{
    // An abort left over from the last transfer would still be raised for the next one.
    m_transfer.setAbortTransfer(false);
    Gauge1->setValue(0);
    lblStatus->setText(QStringLiteral("Connecting"));
    lblSpeed->clear();
    lblTime->clear();
    lblSize->clear();
    m_transfer.openLog();
    QDialog::showEvent(event);
    centreVertically();
}

void TfrmInternet::hideEvent(QHideEvent *event)
{
    m_transfer.closeLog();
    QDialog::hideEvent(event);
}

void TfrmInternet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    centreVertically();
}

// Moves the window up or down only, leaving x as it is. On a screen 1080 high a window 420 high
// goes to y = 540 - 210 = 330. A resize changes the height in this sum, so resizeEvent() calls it
// as well.
void TfrmInternet::centreVertically()
{
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(x(), qRound(screen->geometry().height() / 2.0) - qRound(height() / 2.0));
}

void TfrmInternet::takeModalityOfTheActiveDialog()
{
    // A window shown while a dialog is modal (the upload list, the registration list) is blocked by
    // that dialog: Abort Transfer and Close could not be clicked until it was closed. Shown over
    // one, this window is modal itself and gives the dialog back its input when it is closed.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        return;
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() == wanted)
        return;
    // A visible window takes on a new modality only once hidden and shown again. Hiding closes the
    // log, and the show() that follows in the hook opens it anew.
    if (isVisible())
        hide();
    setWindowModality(wanted);
}

void TfrmInternet::onClose()
{
    // Unlike the hide hook, which leaves the connection up, the Close button ends it too.
    hide();
    CloseConnection();
}

void TfrmInternet::NetConnect()
{
    // This and the operations below act on the core's own connection, so a caller using transfer()
    // directly shares it.
    m_transfer.NetConnect();
}
bool TfrmInternet::NetConnected() const
{
    return m_transfer.NetConnected();
}
void TfrmInternet::CloseConnection()
{
    m_transfer.CloseConnection();
}

bool TfrmInternet::FTPConnect(const QString &ftpUser, const QString &ftpPassword,
                              const QString &ftpHost, const QString &ftpPath, int ftpPort)
{
    return m_transfer.FTPConnect(ftpUser, ftpPassword, ftpHost, ftpPath, ftpPort);
}

void TfrmInternet::GetFileList(QStringList &files)
{
    m_transfer.GetFileList(files);
}

bool TfrmInternet::DownloadFile(const QString &destPath, const QStringList &files, bool deleteAfter,
                                bool disconnect)
{
    return m_transfer.DownloadFile(destPath, files, deleteAfter, disconnect);
}

bool TfrmInternet::UploadFile(const QStringList &files, bool disconnect)
{
    return m_transfer.UploadFile(files, disconnect);
}

bool TfrmInternet::SendMail(const QString &sendAddress, const QString &msgSubject,
                            const QStringList &msgBody, const QStringList &attach)
{
    return m_transfer.SendMail(sendAddress, msgSubject, msgBody, attach);
}

bool TfrmInternet::AddressBookSend(const QString &bookName, const QString &subject,
                                   const QStringList &body, const QStringList &attach,
                                   bool forceMail)
{
    return m_transfer.AddressBookSend(bookName, subject, body, attach, forceMail);
}

bool TfrmInternet::URLDownloadFile(const QString &sourceFile, const QString &destFile)
{
    return m_transfer.URLDownloadFile(sourceFile, destFile);
}

void TfrmInternet::ShowMsg(const QString &msg, bool listBox, bool status, bool dialog)
{
    m_transfer.ShowMsg(msg, listBox, status, dialog);
}

} // namespace qw
