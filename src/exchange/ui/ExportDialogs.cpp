/*
 * Builds the four export dialogs and runs their exports: each slot reads the widgets, works out a
 * target file or recipient, and calls an exports function with the shared Tdm, the herd code and
 * the Tdm's progress gauge. The DIF and InCalf dialogs share a recipient list read from DataTrans,
 * refilled after the address book has been open. Where a slot both writes and mails a file here,
 * the writing comes first, because the mail names that file. The export calls run inside
 * withHourglassShowingErrors, so a success message placed after them is reached only when they
 * return normally. The DIF, InCalf and GMS dialogs close after one attempt; the corrective mating
 * dialog stays open.
 */
#include "exchange/ui/ExportDialogs.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/ui/Hourglass.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/DifExport.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/exports/FertilityExports.h"
#include "exchange/ui/UploadSettings.h"
#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The blank first entry means nobody is chosen until the user picks, which the checks before
// mailing rely on. The names are read once, here; openAddressBookFor must run to pick up later
// changes.
QComboBox *recipientBox(Tdm &dm, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // Half the width of 24 capital Ms, so room for about 12 of them, or rather more letters of
    // ordinary text. It follows the font instead of being a fixed pixel count.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('M'))) / 2);
    box->addItem(QString());
    box->addItems(mailRecipients(dm));
    return box;
}

// Gives the default for a dialog's openAddressBook member. The function keeps the bare parent
// pointer, so it must not outlive that dialog; storing it in the dialog itself meets this. exec()
// blocks until the window is closed, so the caller can read the changed entries straight
// afterwards.
std::function<void()> addressBookWindow(QWidget *parent)
{
    return [parent] {
        TfrmUploadSettings book(parent);
        book.exec();
    };
}

} // namespace

// Rows with a NULL EMail are left out. Names are not merged, so two rows with the same CentreName
// give two equal entries; with no matching rows the list is empty.
QStringList mailRecipients(Tdm &dm)
{
    QStringList names;
    db::Statement q = db::jet::prepare(
        dm.db,
        QStringLiteral(
            "SELECT CentreName FROM DataTrans WHERE (EMail IS NOT NULL) ORDER BY CentreName"));
    while (q.step())
        names << q.value(0).toString();
    return names;
}

// An empty openAddressBook is allowed: the list is then simply read again.
void openAddressBookFor(Tdm &dm, QComboBox *box, const std::function<void()> &openAddressBook)
{
    if (openAddressBook)
        openAddressBook();
    // The choice is kept as text and must be read before clear(), since adding or removing entries
    // shifts the indexes.
    const QString chosen = box->currentText();
    box->clear();
    box->addItem(QString());
    box->addItems(mailRecipients(dm));
    // findText gives -1 when the entry was deleted or renamed, and qMax turns that into 0, the
    // blank entry. So a choice that has gone leaves no recipient, not whichever entry now has its
    // old place.
    box->setCurrentIndex(qMax(0, box->findText(chosen)));
    if (box->isVisible())
        box->showPopup();
}

// The order of typeBoxes is the order of dif::difSetTypes(), and saveOrSend depends on that to
// turn a ticked box back into its record type.
TfrmDIFExport::TfrmDIFExport(Tdm &dm, const QString &herdCode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      dm_(dm),
      herd_(herdCode)
{
    setWindowTitle(QStringLiteral("DIF Export"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Export Australian Industry Standard Files"), this));
    // Captions pair with dif::difSetTypes() by position, so a new record type needs its caption at
    // the same index; a list longer than these eleven would read past the array. The doubled
    // ampersand shows as a single one, where a lone one would mark a shortcut key.
    const char *captions[] = {"Herd Records",
                              "Cow Pedigree Records",
                              "Lactation Records",
                              "Test Day Records",
                              "Bull Pedigree Records",
                              "Workability Records",
                              "Herd Test Day Production Records",
                              "Mating && Preg Testing Records",
                              "Calving Ease Records",
                              "Health Records",
                              "Cow ABV Records"};
    auto *grid = new QGridLayout;
    for (int i = 0; i < dif::difSetTypes().size(); ++i) {
        auto *box = new QCheckBox(QString::fromLatin1(captions[i]), this);
        box->setObjectName(QStringLiteral("ckb") + dif::difSetTypes().at(i));
        typeBoxes << box;
        // Fills downwards, six to a column: box 5 goes to row 5, column 0, and box 7 to row 1,
        // column 1.
        grid->addWidget(box, i % 6, i / 6);
    }
    layout->addLayout(grid);
    auto *checkAll = new QPushButton(QStringLiteral("Check All"), this);
    auto *clearAll = new QPushButton(QStringLiteral("Clear All"), this);
    connect(checkAll, &QPushButton::clicked, this, [this] {
        for (auto *b : typeBoxes)
            b->setChecked(true);
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        for (auto *b : typeBoxes)
            b->setChecked(false);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(checkAll);
    row->addWidget(clearAll);
    layout->addLayout(row);
    ckbZip = new QCheckBox(QStringLiteral("Zip Files"), this);
    ckbEMail = new QCheckBox(QStringLiteral("Send By e-Mail"), this);
    ckbInternal = new QCheckBox(QStringLiteral("Export Internal ID's"), this);
    // The user cannot see or change this box, but saveOrSend still reads it, so code that opens
    // the dialog can set it beforehand.
    ckbInternal->setVisible(false);
    cmbTo = recipientBox(dm, this);
    btnAddressBook = new QPushButton(QStringLiteral("Address Book"), this);
    auto *to = new QHBoxLayout;
    to->addWidget(new QLabel(QStringLiteral("To:"), this));
    to->addWidget(cmbTo, 1);
    to->addWidget(btnAddressBook);
    layout->addWidget(ckbZip);
    layout->addWidget(ckbEMail);
    layout->addLayout(to);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The click handler below looks the member up when clicked, so a function assigned after
    // construction replaces this one.
    openAddressBook = addressBookWindow(this);
    connect(btnAddressBook, &QPushButton::clicked, this,
            [this] { openAddressBookFor(dm_, cmbTo, openAddressBook); });
    connect(ckbEMail, &QCheckBox::toggled, this, &TfrmDIFExport::mailToggled);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDIFExport::saveOrSend);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The mail box starts unticked and toggled fires only on a change, so the matching state of
    // the recipient row and button is set by hand.
    mailToggled(false);
}

// Ticking mail also ticks Zip, but the user may untick it again, and unticking mail leaves Zip as
// it is.
void TfrmDIFExport::mailToggled(bool on)
{
    if (on)
        ckbZip->setChecked(true);
    cmbTo->setEnabled(on);
    btnAddressBook->setEnabled(on);
    // The list is opened only once the box is on screen; a tick set by code before the dialog is
    // shown just enables it.
    if (on && cmbTo->isVisible())
        cmbTo->showPopup();
    else
        cmbTo->hidePopup();
    btnSave->setText(on ? QStringLiteral("&Send") : QStringLiteral("&Save"));
}

// Every path ends in accept(), including a refused choice and a cancelled save, so an accepted
// result does not tell the caller that anything was exported. Only the Close button or dismissing
// the window rejects.
void TfrmDIFExport::saveOrSend()
{
    exports::DifExportChoice choice;
    for (int i = 0; i < typeBoxes.size(); ++i)
        if (typeBoxes[i]->isChecked())
            choice.types << dif::difSetTypes().at(i);
    choice.zip = ckbZip->isChecked();
    choice.internalId = ckbInternal->isChecked();
    const bool mail = ckbEMail->isChecked();
    // Checked before the save dialog or any writing, so an unusable choice costs the user no file
    // name and leaves no file. An empty answer means the choice is fine.
    const QString problem = exports::difExportProblem(choice, mail, cmbTo->currentText());
    if (!problem.isEmpty()) {
        prompter().information(problem);
        accept();
        return;
    }
    if (mail) {
        withHourglassShowingErrors([&] {
            exports::MailDifExport(dm_, herd_, choice, cmbTo->currentText(), &dm_.gaugeProgress());
        });
    } else {
        // The suggested name and the filter both follow the Zip box: herd H1 is offered as H1.zip
        // when it is ticked and H1.101 when not. A cancelled dialog gives an empty name and
        // nothing is written.
        const QString file = prompter().saveFile(
            QStringLiteral("DIF Export"),
            QDir(ProgramFolder)
                .filePath(herd_ + (choice.zip ? QStringLiteral(".zip") : QStringLiteral(".101"))),
            choice.zip ? QStringLiteral("Zip Files (*.zip)")
                       : QStringLiteral("DIF Files (*.1* *.2*)"));
        if (!file.isEmpty())
            withHourglassShowingErrors([&] {
                // The export is the innermost call, so it finishes before the message is made from
                // its result; if it throws, no saved message appears.
                prompter().information(exports::DifSavedMessage(
                    exports::SaveDifExport(dm_, herd_, choice, file, &dm_.gaugeProgress())));
            });
    }
    accept();
}

// Starts in mailing state, unlike the DIF dialog, with the recipient left blank.
TfrmInCalfExport::TfrmInCalfExport(Tdm &dm, const QString &herdCode, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      dm_(dm),
      herd_(herdCode)
{
    setWindowTitle(QStringLiteral("Send Incalf Data"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Send InCalf Fertility Focus Files"), this));
    rbHerdRecording = new QRadioButton(QStringLiteral("Herd Recording"), this);
    rbNotHerdRecording = new QRadioButton(QStringLiteral("Not Herd Recording"), this);
    rbHerdRecording->setChecked(true);
    layout->addWidget(rbHerdRecording);
    layout->addWidget(rbNotHerdRecording);
    ckbEMail = new QCheckBox(QStringLiteral("Send By e-Mail"), this);
    // Ticked before the toggled handler is connected, so the handler does not run here. The
    // enabled recipient row and the Send caption already match a ticked box; changing this default
    // means setting them too.
    ckbEMail->setChecked(true);
    cmbTo = recipientBox(dm, this);
    btnAddressBook = new QPushButton(QStringLiteral("Address Book"), this);
    layout->addWidget(ckbEMail);
    auto *to = new QHBoxLayout;
    to->addWidget(new QLabel(QStringLiteral("To:"), this));
    to->addWidget(cmbTo, 1);
    to->addWidget(btnAddressBook);
    layout->addLayout(to);
    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    openAddressBook = addressBookWindow(this);
    connect(btnAddressBook, &QPushButton::clicked, this,
            [this] { openAddressBookFor(dm_, cmbTo, openAddressBook); });
    connect(ckbEMail, &QCheckBox::toggled, this, [this](bool on) {
        cmbTo->setEnabled(on);
        btnAddressBook->setEnabled(on);
        if (!on)
            cmbTo->hidePopup();
        btnSend->setText(on ? QStringLiteral("&Send") : QStringLiteral("&Save"));
    });
    connect(btnSend, &QPushButton::clicked, this, &TfrmInCalfExport::sendOrSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Mailing and saving write the same file and differ only in where it goes and whether a mail
// follows. As in the DIF dialog, every path accepts.
void TfrmInCalfExport::sendOrSave()
{
    const bool mail = ckbEMail->isChecked();
    if (mail && cmbTo->currentText().isEmpty()) {
        prompter().information(QStringLiteral("Please select a recipient."));
        accept();
        return;
    }
    // The mailing target, with a fixed name in the upload folder, so each mailing uses the same
    // path. When saving, the user's chosen path replaces it.
    QString target = QDir(exports::uploadFolder()).filePath(QStringLiteral("InCalf.csv"));
    if (!mail) {
        target = prompter().saveFile(QStringLiteral("Send Incalf Data"),
                                     QDir(ProgramFolder).filePath(QStringLiteral("InCalf.csv")),
                                     QStringLiteral("InCalf Files (*.csv)"));
        if (target.isEmpty()) {
            accept();
            return;
        }
    }
    withHourglassShowingErrors([&] {
        // The folder must exist before the file is written; the upload folder in particular may
        // not have been created yet.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // One button is enough to read: the two radio buttons share a parent and so exclude each
        // other, and one is ticked from the start.
        exports::WriteInCalfFile(dm_, herd_, rbHerdRecording->isChecked(), target,
                                 &dm_.gaugeProgress());
        // Comes after the writing because the mail names the file at target.
        if (mail)
            exports::AddressBookSend(
                {cmbTo->currentText(),
                 QStringLiteral("InCalf Files From Quillowen"),
                 exports::herdMailBody(dm_, herd_, QStringLiteral("Quillowen InCalf Data")),
                 {target},
                 false});
    });
    accept();
}

// The group names come from the caller and are not read from the database here. The group list is
// enabled only while the Group button is ticked.
TfrmGMSExport::TfrmGMSExport(Tdm &dm, const QString &herdCode, const QStringList &groups,
                             QWidget *parent)
    : QDialog(parent),
      dm_(dm),
      herd_(herdCode)
{
    setWindowTitle(QStringLiteral("Send GMS Data Export"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Send ABS GMS Data"), this));
    rbAll = new QRadioButton(QStringLiteral("All Cows:"), this);
    rbUnmated = new QRadioButton(QStringLiteral("Unmated Cows:"), this);
    rbGroup = new QRadioButton(QStringLiteral("Group:"), this);
    cmbGroup = new QComboBox(this);
    cmbGroup->addItems(groups);
    cmbGroup->setEnabled(false);
    rbAll->setChecked(true);
    connect(rbGroup, &QRadioButton::toggled, cmbGroup, &QComboBox::setEnabled);
    layout->addWidget(rbAll);
    layout->addWidget(rbUnmated);
    auto *group = new QHBoxLayout;
    group->addWidget(rbGroup);
    group->addWidget(cmbGroup, 1);
    layout->addLayout(group);
    auto *save = new QPushButton(QStringLiteral("S&ave To Disk"), this);
    auto *send = new QPushButton(QStringLiteral("&Send By e-Mail"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmGMSExport::saveToDisk);
    connect(send, &QPushButton::clicked, this, &TfrmGMSExport::sendByMail);
}

namespace {
// Group is what remains when neither of the other two is ticked, so a further radio button would
// be taken for Group until it is tested here.
exports::GmsCows gmsChoice(QRadioButton *all, QRadioButton *unmated)
{
    return all->isChecked()
               ? exports::GmsCows::All
               : (unmated->isChecked() ? exports::GmsCows::Unmated : exports::GmsCows::Group);
}
} // namespace

// The group's text is passed whichever button is ticked; the GmsCows value tells which cows are
// wanted. Cancelling the save dialog writes nothing but still closes this one.
void TfrmGMSExport::saveToDisk()
{
    const QString file =
        prompter().saveFile(QStringLiteral("Send GMS Data Export"),
                            QDir(ProgramFolder).filePath(herd_ + QStringLiteral(".csv")),
                            QStringLiteral("GMS Files (*.csv)"));
    if (!file.isEmpty())
        withHourglassShowingErrors([&] {
            exports::WriteGMSFile(dm_, herd_, gmsChoice(rbAll, rbUnmated), cmbGroup->currentText(),
                                  file, &dm_.gaugeProgress());
            prompter().information(QStringLiteral("Files Saved Successfully."));
        });
    accept();
}

void TfrmGMSExport::sendByMail()
{
    withHourglassShowingErrors([&] {
        // The herd code becomes a file name in the upload folder, so it is checked before the path
        // is built from it. The check sits inside the wrapper so that an error it raises is
        // handled like one from the export.
        exports::requireFileNamePart(herd_, QStringLiteral("Herd code"));
        const QString file = QDir(exports::uploadFolder()).filePath(herd_ + QStringLiteral(".csv"));
        QDir().mkpath(exports::uploadFolder());
        // Read once, so the file and the "Group: " line of the mail describe the same choice.
        const auto cows = gmsChoice(rbAll, rbUnmated);
        exports::WriteGMSFile(dm_, herd_, cows, cmbGroup->currentText(), file,
                              &dm_.gaugeProgress());
        // There is no recipient to choose in this dialog: the mail goes to the address-book entry
        // named GMS.
        exports::AddressBookSend(
            {QStringLiteral("GMS"),
             QStringLiteral("GMS Data From Quillowen"),
             exports::herdMailBody(dm_, herd_, QStringLiteral("Quillowen GMS Data"),
                                   {QStringLiteral("Group: ")
                                    + exports::gmsChoiceText(cows, cmbGroup->currentText())}),
             {file},
             false});
    });
    accept();
}

// The title only selects the service; the window title and explanation are then taken from that
// service's own information, so the caption shown need not be the text passed in.
TfrmCorrectiveMating::TfrmCorrectiveMating(Tdm &dm, const QString &herdCode, const QString &title,
                                           QWidget *parent)
    : QDialog(parent),
      dm_(dm),
      herd_(herdCode),
      service_(exports::matingServiceOfTitle(title))
{
    const auto &info = exports::matingServiceInfo(service_);
    setWindowTitle(info.title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Send files for Corrective Mating Analysis"), this));
    lblExplanation = new QLabel(info.explanation, this);
    lblExplanation->setWordWrap(true);
    layout->addWidget(lblExplanation);
    auto *send = new QPushButton(QStringLiteral("&Send By e-Mail"), this);
    auto *save = new QPushButton(QStringLiteral("S&ave To Disk"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The herd's files go to the breeding company only when the farmer means it.
    sendOnlyOnPurpose(send, close);
    connect(send, &QPushButton::clicked, this, &TfrmCorrectiveMating::sendByMail);
    connect(save, &QPushButton::clicked, this, &TfrmCorrectiveMating::saveToDisk);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Neither a cancelled save dialog nor a finished save closes this window, so the user can go on to
// send the files as well. The chosen path is handed over in two parts: D:/out/H1.zip becomes the
// folder D:/out and the name H1.zip.
void TfrmCorrectiveMating::saveToDisk()
{
    const QString file = prompter().saveFile(
        windowTitle(), QDir(ProgramFolder).filePath(herd_ + QStringLiteral(".zip")),
        QStringLiteral("Corrective Mating Files (*.zip)"));
    if (file.isEmpty())
        return;
    withHourglassShowingErrors([&] {
        exports::CreateServiceFiles(service_, dm_, herd_, QFileInfo(file).absolutePath(),
                                    QFileInfo(file).fileName(), &dm_.gaugeProgress());
        prompter().information(QStringLiteral("Files Saved Successfully."));
    });
}

// No path or recipient is passed, as SendServiceFiles gets only the service, the herd and the
// gauge. The window stays open afterwards, so a second click sends again.
void TfrmCorrectiveMating::sendByMail()
{
    withHourglassShowingErrors(
        [&] { exports::SendServiceFiles(service_, dm_, herd_, &dm_.gaugeProgress()); });
}

} // namespace qw
