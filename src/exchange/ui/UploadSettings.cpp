/*
 * Shows the address book as a read-only grid and changes it through a second dialog that edits one
 * entry. The grid is a snapshot: Add, Edit and Delete act on the database, and Refresh then
 * reloads every row. The two dialogs share nothing but an entry's id, where 0 stands for no
 * selection in the grid and for a new entry in the editor. The editor fills its boxes once, in its
 * constructor, and writes them back in Save.
 */
#include "exchange/ui/UploadSettings.h"

#include "core/Tdm.h"
#include "exchange/transfer/AddressBook.h"
#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qw {

TfrmUploadSettings::TfrmUploadSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUploadSettings"));
    setWindowTitle(QStringLiteral("Quillowen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Address Book")));
    grid = new QTableWidget(0, 6, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Method"),
                                     QStringLiteral("e-Mail"), QStringLiteral("Host"),
                                     QStringLiteral("Download"), QStringLiteral("Upload")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    layout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add New"), this);
    auto *edit = new QPushButton(QStringLiteral("&Edit"), this);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the grid could
    // press one of them.
    for (QPushButton *b : {add, edit, remove, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(760, 400);

    // Id 0 opens an empty editor. The grid reloads whether the editor was saved or cancelled.
    connect(add, &QPushButton::clicked, this, [this] {
        TfrmAddEditUploadSetting dialog(0, this);
        dialog.exec();
        Refresh();
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (currentId() == 0)
            return;
        TfrmAddEditUploadSetting dialog(currentId(), this);
        dialog.exec();
        Refresh();
    });
    // Deletes only after a Yes. The reload also follows a No, which leaves the same row selected;
    // after a deletion the old id matches no row, so nothing is selected.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (currentId() == 0 || !dm)
            return;
        if (prompter().yesNo(Risk::Destructive, QStringLiteral("Are You Sure?"))
            == Prompter::Answer::Yes)
            deleteAddressBookEntry(*dm, currentId());
        Refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Refresh();
}

// Reads the id that Refresh stored in the first cell of the current row. Gives 0 when no row is
// current (currentRow is -1) or that cell has no item, so callers must test for 0 before using it.
int TfrmUploadSettings::currentId() const
{
    const int row = grid->currentRow();
    return row < 0 || !grid->item(row, 0) ? 0 : grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void TfrmUploadSettings::Refresh()
{
    // Must be read before the rows are removed, because the id lives in their items.
    const int keep = currentId();
    grid->setRowCount(0);
    // With no open database the grid stays empty, so currentId gives 0 and Edit and Delete do
    // nothing.
    if (!dm || !dm->DatabaseOpen())
        return;
    const QList<AddressBookEntry> book = loadAddressBook(*dm);
    grid->setRowCount(int(book.size()));
    for (int row = 0; row < book.size(); ++row) {
        const AddressBookEntry &e = book[row];
        // A method code other than E or F shows as a blank cell.
        const QString method = e.method == QLatin1String("E")   ? QStringLiteral("e-Mail")
                               : e.method == QLatin1String("F") ? QStringLiteral("FTP")
                                                                : QString();
        const QStringList cells{e.centreName, method, e.email, e.host, e.downloadDir, e.uploadDir};
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        // The id rides on the name cell, so this needs the items set by the loop above.
        grid->item(row, 0)->setData(Qt::UserRole, e.id);
        // Selects the same entry again by id, not by position: if entry 7 moves from row 2 to row
        // 4, row 4 becomes current.
        if (e.id == keep)
            grid->setCurrentCell(row, 0);
    }
    grid->resizeColumnsToContents();
    grid->resizeRowsToContents();
}

TfrmAddEditUploadSetting::TfrmAddEditUploadSetting(int id, QWidget *parent)
    : QDialog(parent),
      m_id(id)
{
    setObjectName(QStringLiteral("frmAddEditUploadSetting"));
    setWindowTitle(id == 0 ? QStringLiteral("Add Upload Setting")
                           : QStringLiteral("Edit Upload Setting"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    edtCentreName = new QLineEdit(this);
    edtCentreName->setMaxLength(50);
    top->addRow(QStringLiteral("Centre Name:"), edtCentreName);
    auto *choice = new QHBoxLayout;
    rbEMail = new QRadioButton(QStringLiteral("e-Mail"), this);
    rbFTP = new QRadioButton(QStringLiteral("FTP"), this);
    choice->addWidget(rbEMail);
    choice->addWidget(rbFTP);
    top->addRow(choice);
    layout->addLayout(top);

    m_mailPanel = new QWidget(this);
    auto *mail = new QFormLayout(m_mailPanel);
    edtEMail = new QLineEdit(m_mailPanel);
    mail->addRow(QStringLiteral("e-Mail Address:"), edtEMail);
    layout->addWidget(m_mailPanel);

    m_ftpPanel = new QWidget(this);
    auto *ftp = new QFormLayout(m_ftpPanel);
    edtUserName = new QLineEdit(m_ftpPanel);
    edtPassword = new QLineEdit(m_ftpPanel);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtHost = new QLineEdit(m_ftpPanel);
    edtPort = new QLineEdit(m_ftpPanel);
    // Typing is limited to at most five digits, and the box may stay empty. The port box therefore
    // needs no place in the length loop below.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtPort));
    edtDownload = new QLineEdit(m_ftpPanel);
    edtUpload = new QLineEdit(m_ftpPanel);
    ckbAddHerdcode = new QCheckBox(QStringLiteral("Add Herdcode To Download Folder"), m_ftpPanel);
    ftp->addRow(QStringLiteral("Username:"), edtUserName);
    ftp->addRow(QStringLiteral("Password:"), edtPassword);
    ftp->addRow(QStringLiteral("Host:"), edtHost);
    ftp->addRow(QStringLiteral("Port:"), edtPort);
    ftp->addRow(QStringLiteral("Download Folder:"), edtDownload);
    ftp->addRow(QStringLiteral("Upload Folder:"), edtUpload);
    ftp->addRow(ckbAddHerdcode);
    layout->addWidget(m_ftpPanel);
    // Wide enough to show a host name or folder whole, as most of them are typed.
    for (QLineEdit *box :
         {edtCentreName, edtEMail, edtUserName, edtPassword, edtHost, edtDownload, edtUpload}) {
        // The width is 30 average characters plus 16 pixels: at 7 pixels a character, 226.
        box->setMaxLength(50);
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 30 + 16);
    }

    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, save));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes only after a successful Save; otherwise it stays open with the typed
    // values intact.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    // The two radio buttons exclude each other, so a switch either way toggles this one and a
    // single connection is enough.
    connect(rbEMail, &QRadioButton::toggled, this, &TfrmAddEditUploadSetting::showPanel);

    AddressBookEntry entry;
    // For a new entry, or with no open database, the boxes are filled from a default
    // AddressBookEntry.
    if (id != 0 && dm && dm->DatabaseOpen())
        entry = loadAddressBookEntry(*dm, id);
    edtCentreName->setText(entry.centreName);
    (id != 0 && entry.method != QLatin1String("E") ? rbFTP : rbEMail)->setChecked(true);
    edtEMail->setText(entry.email);
    edtUserName->setText(entry.userName);
    edtPassword->setText(entry.userPassword);
    edtHost->setText(entry.host);
    edtPort->setText(entry.port);
    edtDownload->setText(entry.downloadDir);
    edtUpload->setText(entry.uploadDir);
    ckbAddHerdcode->setChecked(entry.addHerdcode);
    // Needed although toggled is connected: both buttons start unchecked, so choosing FTP above
    // leaves rbEMail unchanged and sends no signal from it.
    showPanel();
}

void TfrmAddEditUploadSetting::showPanel()
{
    m_mailPanel->setVisible(rbEMail->isChecked());
    m_ftpPanel->setVisible(!rbEMail->isChecked());
}

// Collects the boxes of both panels, the hidden one too, so switching an entry from FTP to e-Mail
// keeps its host and folders. Centre name, user name and password go in as typed, while the other
// texts lose outer spaces.
bool TfrmAddEditUploadSetting::Save()
{
    AddressBookEntry entry;
    entry.id = m_id;
    entry.centreName = edtCentreName->text();
    entry.method = rbEMail->isChecked() ? QStringLiteral("E") : QStringLiteral("F");
    entry.email = edtEMail->text().trimmed();
    entry.userName = edtUserName->text();
    entry.userPassword = edtPassword->text();
    entry.host = edtHost->text().trimmed();
    entry.port = edtPort->text().trimmed();
    entry.downloadDir = edtDownload->text().trimmed();
    entry.uploadDir = edtUpload->text().trimmed();
    entry.addHerdcode = ckbAddHerdcode->isChecked();
    // An empty string means success; any other text is the message for the user.
    const QString problem =
        dm ? saveAddressBookEntry(*dm, entry) : QStringLiteral("No farm is open.");
    // After the message the focus goes to the centre name if it is empty or only spaces, otherwise
    // to the port.
    if (!problem.isEmpty()) {
        prompter().error(problem);
        (entry.centreName.trimmed().isEmpty() ? edtCentreName : edtPort)->setFocus();
        return false;
    }
    // Reached only on success, so a failed attempt leaves m_id as it was and the next try uses the
    // same id.
    m_id = entry.id;
    return true;
}

} // namespace qw
