/*
 * Builds the dialogs that copy or move cows to another Quillowen and that import such a transfer.
 * For an export the base class lays out the frame with an empty middle, the derived constructor
 * fills that middle, and the save button reads the boxes through fillOptions before it starts the
 * exporter. For an import the importer reports what an archive holds, the boxes are set from that
 * report, and their ticks are handed back to it when the import starts. The check boxes hold the
 * user's choices until then, so nothing has to be kept in step while the user clicks. Errors
 * thrown by either run are shown through the prompter and leave the dialog open.
 */
#include "exchange/ui/CowTransferDialogs.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/ui/SettingsPicture.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {
namespace {

using cowtransfer::CowTransferExport;

QLabel *picture(const QString &fileName)
{
    auto *label = new QLabel;
    label->setPixmap(loadSettingsPicture(fileName));
    return label;
}

// The boxes are made without a parent; adding them to the layout of a group box hands them to that
// group. TableBoxes therefore owns nothing and can be copied freely, but its pointers are valid
// only as long as the dialog.
TableBoxes tableBoxes(QVBoxLayout *layout)
{
    TableBoxes boxes;
    boxes.chkEvents = new QCheckBox(QStringLiteral("Events"));
    boxes.chkLactations = new QCheckBox(QStringLiteral("Lactations"));
    boxes.chkTestDays = new QCheckBox(QStringLiteral("Test Days"));
    // The doubled ampersand shows as a single one; one alone would be taken as a shortcut marker.
    boxes.chkStud = new QCheckBox(QStringLiteral("Classification, ABV && Workability"));
    for (QCheckBox *box : {boxes.chkEvents, boxes.chkLactations, boxes.chkTestDays, boxes.chkStud})
        layout->addWidget(box);
    // Test days go with their lactations.
    QObject::connect(boxes.chkLactations, &QCheckBox::toggled, boxes.chkTestDays,
                     [t = boxes.chkTestDays](bool on) {
                         // Only clearing is passed on: ticking Lactations again does not bring the
                         // Test Days tick back.
                         if (!on)
                             t->setChecked(false);
                     });
    return boxes;
}

// Ticks are left as they are, so a box that is disabled and enabled again keeps the user's choice,
// and options() still reports it meanwhile.
void setBoxesEnabled(const TableBoxes &boxes, bool on)
{
    for (QCheckBox *box : {boxes.chkEvents, boxes.chkLactations, boxes.chkTestDays, boxes.chkStud})
        box->setEnabled(on);
}

} // namespace

// The values are matched by position to the fields of TableOptions, so their order matters.
// Whether a box is enabled is not looked at; callers pass the tick of the whole level separately.
cowtransfer::TableOptions TableBoxes::options() const
{
    return {chkEvents->isChecked(), chkLactations->isChecked(), chkTestDays->isChecked(),
            chkStud->isChecked()};
}

TfrmCowTransfer::TfrmCowTransfer(Tdm &data, CowTransferExport::Mode mode, QString herdCode,
                                 cowtransfer::Sender send, QWidget *parent)
    : QDialog(parent),
      exporter_(data, mode, data.gaugeProgress(), data.importProgress()),
      data_(data),
      herdCode_(std::move(herdCode)),
      send_(std::move(send))
{
    setWindowTitle(exporter_.caption());
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(mode == CowTransferExport::Mode::Copy ? QStringLiteral("Copy Cows")
                                                                   : QStringLiteral("Move Cows"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    auto *head = new QHBoxLayout;
    head->addWidget(picture(QStringLiteral("CowTransfer.bmp")));
    head->addWidget(title, 1);
    outer->addLayout(head);
    // An empty place between the heading and the options. Derived constructors run after this one
    // and add their groups here, so these appear above the options although they are made later.
    body_ = new QVBoxLayout;
    outer->addLayout(body_);

    auto *options = new QGroupBox(QStringLiteral("Options"));
    auto *optionsLayout = new QHBoxLayout(options);
    chkSendByEMail = new QCheckBox(QStringLiteral("Send By e-Mail"));
    cmbTo = new QComboBox;
    cmbTo->setMinimumWidth(200);
    btnAddressBook = new QPushButton(QStringLiteral("..."));
    optionsLayout->addWidget(chkSendByEMail);
    optionsLayout->addWidget(new QLabel(QStringLiteral("To:")));
    optionsLayout->addWidget(cmbTo, 1);
    optionsLayout->addWidget(btnAddressBook);
    outer->addWidget(options);

    auto *buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("&Save"));
    btnClose = new QPushButton(QStringLiteral("&Close"));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    outer->addLayout(buttons);

    connect(chkSendByEMail, &QCheckBox::toggled, this, [this] { mailToggled(); });
    connect(btnAddressBook, &QPushButton::clicked, this, [this] {
        // Looked up at the click, because the hook is a public member that can only be set once
        // the dialog exists.
        if (openAddressBook)
            openAddressBook();
        FillRecipients();
        cmbTo->showPopup();
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { SendToQuillowen(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    FillRecipients();
    // A new check box starts unticked and sends no toggled signal, so the first state has to be
    // set by hand.
    mailToggled();
}

TfrmCowTransfer::~TfrmCowTransfer() = default;

// Refills the list from the address book and selects the former recipient again by name, since its
// position may have changed.
void TfrmCowTransfer::FillRecipients()
{
    const QString current = cmbTo->currentText();
    cmbTo->clear();
    auto query = data_.NewQuery();
    query->setSql(
        QStringLiteral("SELECT * FROM DataTrans WHERE (EMail IS NOT NULL) ORDER BY CentreName"));
    query->open();
    for (query->first(); !query->eof(); query->next())
        cmbTo->addItem(query->asString(QStringLiteral("CentreName")));
    query->close();
    // Adding the first item to an empty combo box selects it. Setting the index undoes that: when
    // the former name is not found, findText gives -1 and no recipient is selected.
    cmbTo->setCurrentIndex(cmbTo->findText(current));
}

void TfrmCowTransfer::mailToggled()
{
    const bool on = chkSendByEMail->isChecked();
    cmbTo->setEnabled(on);
    btnAddressBook->setEnabled(on);
    btnSave->setText(on ? QStringLiteral("&Send") : QStringLiteral("&Save"));
}

// The dialog closes only when the exporter answers true. After false or an error it stays open
// with the ticks intact, so the user can try again.
void TfrmCowTransfer::SendToQuillowen()
{
    fillOptions(exporter_);
    try {
        if (exporter_.SendToQuillowen(chkSendByEMail->isChecked(), cmbTo->currentText(), herdCode_,
                                      send_))
            accept();
    } catch (const Error &e) {
        prompter().error(e.message());
    }
}

TfrmCowCopy::TfrmCowCopy(Tdm &data, const QString &herdCode, cowtransfer::Sender send,
                         QWidget *parent)
    : TfrmCowTransfer(data, CowTransferExport::Mode::Copy, herdCode, std::move(send), parent)
{
    cows = addGroup(QStringLiteral("Export Options"), nullptr);
    chkExportDams = new QCheckBox(QStringLiteral("Export Dams"));
    dams = addGroup(QStringLiteral("Dams"), chkExportDams);
    chkExportGrandDams = new QCheckBox(QStringLiteral("Export Grand Dams"));
    grandDams = addGroup(QStringLiteral("Grand Dams"), chkExportGrandDams);
}

// Adds one generation to the middle of the dialog. With a levelBox the four table boxes can be
// used only while it is ticked; without one, as for the cows themselves, they are always enabled.
TableBoxes TfrmCowCopy::addGroup(const QString &title, QCheckBox *levelBox)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    if (levelBox)
        layout->addWidget(levelBox);
    TableBoxes boxes = tableBoxes(layout);
    if (levelBox) {
        setBoxesEnabled(boxes, false);
        // The lambda keeps its own copy of the pointers, as the local variable is gone by the time
        // the box is toggled.
        connect(levelBox, &QCheckBox::toggled, this,
                [boxes](bool on) { setBoxesEnabled(boxes, on); });
    }
    body_->addWidget(group);
    return boxes;
}

void TfrmCowCopy::fillOptions(CowTransferExport &exporter)
{
    // Matched by position to the exporter's options. If Events is ticked under Dams and Export
    // Dams is then cleared, dams.options() still says events, and only the false before it tells
    // that dams are not wanted.
    exporter.options = {cows.options(), chkExportDams->isChecked(), dams.options(),
                        chkExportGrandDams->isChecked(), grandDams.options()};
}

// There are no tables to choose for a move, so fillOptions is not overridden and the exporter's
// options stay as they are.
TfrmCowMove::TfrmCowMove(Tdm &data, const QString &herdCode, cowtransfer::Sender send,
                         QWidget *parent)
    : TfrmCowTransfer(data, CowTransferExport::Mode::Move, herdCode, std::move(send), parent)
{
    auto *warning = new QLabel(QStringLiteral(
        "*** WARNING ***\nThis feature moves cows to another Quillowen\npermanently deleting them from this Quillowen.\n\n"
        "Please make a backup before performing this\noperation."));
    warning->setAlignment(Qt::AlignCenter);
    body_->addWidget(warning);
}

TfrmTransferIn::TfrmTransferIn(Tdm &data, QWidget *parent)
    : QDialog(parent),
      importer_(data, data.gaugeProgress(), data.importProgress())
{
    setWindowTitle(QStringLiteral("Import Cow Transfer"));
    auto *outer = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(picture(QStringLiteral("CowTransfer.bmp")));
    auto *title = new QLabel(QStringLiteral("Import Cow Transfer"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    head->addWidget(title, 1);
    outer->addLayout(head);

    const QStringList levels = {QStringLiteral("Import Cows"), QStringLiteral("Import Dams"),
                                QStringLiteral("Import Grand Dams")};
    auto *groups = new QHBoxLayout;
    // The index means the same everywhere: 0 is cows, 1 dams and 2 grand dams, in chkLevel and
    // tables as in the importer's found() and choice.
    for (int i = 0; i < 3; ++i) {
        auto *group = new QGroupBox;
        auto *layout = new QVBoxLayout(group);
        chkLevel[size_t(i)] = new QCheckBox(levels[i]);
        layout->addWidget(chkLevel[size_t(i)]);
        tables[size_t(i)] = tableBoxes(layout);
        connect(chkLevel[size_t(i)], &QCheckBox::toggled, this, [this, i] { levelToggled(i); });
        groups->addWidget(group);
    }
    outer->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    btnSelect = new QPushButton(QStringLiteral("&Select Transfer File"));
    btnImport = new QPushButton(QStringLiteral("&Import"));
    btnClose = new QPushButton(QStringLiteral("&Close"));
    buttons->addWidget(btnSelect);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    outer->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        SelectFile(prompter().openFile(QStringLiteral("Quillowen Transfer"), QString(),
                                       QStringLiteral("Zip Files (*.zip)")));
    });
    connect(btnImport, &QPushButton::clicked, this, [this] { TransferIn(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    showFound();
}

TfrmTransferIn::~TfrmTransferIn() = default;

// Cancelling, or a file the importer refuses, leaves the boxes as they were.
void TfrmTransferIn::SelectFile(const QString &zipPath)
{
    if (zipPath.isEmpty())
        return;
    if (importer_.SelectFile(zipPath))
        showFound();
}

// Ticks and enables exactly what the importer found. With cows and their events but no dams,
// Import Cows and its Events are ticked, while all the dam boxes are cleared and disabled.
void TfrmTransferIn::showFound()
{
    // "&Import" before an archive with cows is chosen would do nothing without a word.
    bool anyLevel = false;
    for (size_t i = 0; i < 3; ++i) {
        anyLevel = anyLevel || importer_.found()[i].level;
        const cowtransfer::LevelChoice &found = importer_.found()[i];
        const TableBoxes &boxes = tables[i];
        const std::pair<QCheckBox *, bool> all[] = {{chkLevel[i], found.level},
                                                    {boxes.chkEvents, found.tables.events},
                                                    {boxes.chkLactations, found.tables.lactations},
                                                    {boxes.chkTestDays, found.tables.testDays},
                                                    {boxes.chkStud, found.tables.stud}};
        for (const auto &[box, on] : all) {
            // Keeps levelToggled and the link from Lactations to Test Days from running while the
            // boxes are only partly set; each state comes from the importer's report alone.
            const QSignalBlocker quiet(box);
            box->setChecked(on);
            box->setEnabled(on);
        }
    }
    btnImport->setEnabled(anyLevel);
}

// A table can be chosen only when its level is ticked and the archive holds it. If dams came with
// events but without test days, ticking Import Dams enables Events and leaves Test Days disabled.
void TfrmTransferIn::levelToggled(int level)
{
    const auto i = size_t(level);
    const cowtransfer::LevelChoice &found = importer_.found()[i];
    const bool on = chkLevel[i]->isChecked();
    const TableBoxes &boxes = tables[i];
    boxes.chkEvents->setEnabled(on && found.tables.events);
    boxes.chkLactations->setEnabled(on && found.tables.lactations);
    boxes.chkTestDays->setEnabled(on && found.tables.testDays);
    boxes.chkStud->setEnabled(on && found.tables.stud);
}

// Tables the archive lacks were cleared and disabled by showFound, so reading the ticks alone is
// enough for them. The dialog stays open afterwards, whether or not the import raised an error.
void TfrmTransferIn::TransferIn()
{
    for (size_t i = 0; i < 3; ++i)
        importer_.choice[i] = {chkLevel[i]->isChecked() && chkLevel[i]->isEnabled(),
                               tables[i].options()};
    try {
        importer_.TransferIn();
    } catch (const Error &e) {
        prompter().error(e.message());
    }
}

} // namespace qw
