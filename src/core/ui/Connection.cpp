/*
 * Builds the window for a database that won't open and carries out the restore it offers. Each
 * showing looks for a dated copy and records the outcome in the button's caption. A click reads
 * that caption to choose its path: put the dated copy in place, or restore an archive the farmer
 * picks. The window closes after the click has been handled.
 */
#include "core/ui/Connection.h"

#include "core/Common.h"
#include "core/ErrorHandler.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/Recovery.h"
#include "core/ui/Hourglass.h"
#include "core/ui/Import.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmConnection *frmConnection = nullptr;

namespace {

// The doubled ampersand shows as one; a single one would mark a shortcut key. This caption also
// serves as the window's state, because btnRestoreClick compares the button's text with it, so
// both must use this constant.
const QString RestoreCopyCaption = QStringLiteral("Restore Backup && Restart");
const QString SelectArchiveCaption = QStringLiteral("Select Backup Location");

QLabel *textLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmConnection::TfrmConnection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConnection"));
    setWindowTitle(QStringLiteral("Connection"));
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("Database Connection Failed"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lblTitle->setFont(big);
    layout->addWidget(lblTitle);
    layout->addWidget(
        textLabel(this, QStringLiteral("Quillowen can not connect to the required database")));
    layout->addWidget(textLabel(
        this, QStringLiteral("This is most likely a corrupted database caused by power failure or ")
                  + QStringLiteral(
                      "improper computer shutdown. A backup copy will need to be restored.")));
    layout->addWidget(textLabel(
        this,
        QStringLiteral(
            "Please contact Quillowen support if you require  assistance resolving this issue")));
    lblStatus = textLabel(this, QString());
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    lblCompare = textLabel(this, QString());
    lblCompare->setObjectName(QStringLiteral("lblCompare"));
    layout->addWidget(lblCompare);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnRestore = new QPushButton(RestoreCopyCaption, this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // Enter keeps the farm as it is: replacing it takes a deliberate choice.
    btnRestore->setAutoDefault(false);
    btnClose->setDefault(true);
    btnClose->setFocus();
    setMinimumWidth(520);

    connect(btnRestore, &QPushButton::clicked, this, [this] {
        // The handler simply returns when the farmer declines the question or picks no file, so
        // accept() closes the window in those cases too.
        runGuarded([this] { btnRestoreClick(); });
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmConnection::~TfrmConnection()
{
    // Only the window the global points to clears it; destroying another instance leaves the
    // pointer as it is.
    if (frmConnection == this)
        frmConnection = nullptr;
}

QDate TfrmConnection::CheckBackup() const
{
    // The qualified name reaches the free function, which the member of the same name hides.
    return qw::CheckBackup(DataPath);
}

void TfrmConnection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show event, so the offer reflects the copies present at that moment.
    FormShow();
}

void TfrmConnection::FormShow()
{
    Hourglass wait;
    const QDate found = CheckBackup();
    btnRestore->setText(found.isValid() ? RestoreCopyCaption : SelectArchiveCaption);
    lblStatus->setText(ConnectionStatusText(found, clock().today()));
    lblCompare->setText(found.isValid() ? displayText(RecoveryComparison(DataPath, found))
                                        : QString());
    btnClose->setFocus();
}

void TfrmConnection::btnRestoreClick()
{
    if (btnRestore->text() == RestoreCopyCaption) {
        // Searched again because the copy found when the window was shown may have gone since; the
        // date found now is the one asked about and restored.
        const QDate found = CheckBackup();
        if (!found.isValid()) {
            prompter().warning(CopyGoneMessage());
            return;
        }
        // A database that is open by now is not replaced.
        if (dm && dm->DatabaseOpen())
            return;
        if (prompter().yesNo(Risk::Destructive,
                             RestoreCopyQuestion(DataPath, found, clock().today()))
            != Prompter::Answer::Yes)
            return;
        // The connection is closed before the restore, which replaces the database file it refers
        // to.
        if (dm)
            dm->CloseDatabase();
        RestoreDatedCopy(DataPath, found);
        return;
    }

    // A backup archive chosen by the farmer; its restore works on a damaged database too.
    const auto recalcGroups = [] {
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"),
                    QStringLiteral("Y"));
    };
    if (frmImport)
        frmImport->setTitlePicture(QStringLiteral("Restore.BMP"));
    const QString file =
        prompter().openFile(QStringLiteral("Restore"), DataPath,
                            QStringLiteral("Quillowen Backup Files (*.QWB *.QWX)"));
    if (!file.isEmpty() && dm) {
        Progress &progress = frmImport ? static_cast<Progress &>(*frmImport) : dm->importProgress();
        progress.setCaption(QStringLiteral("Restore"));
        progress.show();
        try {
            // The extension alone picks the restore routine, in either letter case: farm.qwx goes
            // to RestoreQWX, any other name to RestoreQWB.
            if (QFileInfo(file).suffix().compare(QLatin1String("QWX"), Qt::CaseInsensitive) == 0)
                RestoreQWX(*dm, progress, file);
            else
                RestoreQWB(*dm, progress, file);
        } catch (...) {
            // The progress display is taken down before the error travels on, so it doesn't stay
            // on screen behind the error's handling.
            progress.hide();
            recalcGroups();
            throw;
        }
        progress.hide();
    }
    recalcGroups();
}

} // namespace qw
