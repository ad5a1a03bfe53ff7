/*
 * Builds the configuration dialog, fills it from the stored settings and, on Save, hands the boxes
 * back with flags telling which groups of settings the user touched. The constructor creates the
 * widgets and the menu, connects the signals and then calls fill, which raises filling_ so that
 * its own changes do not count as the user's. A herd's centre is written as soon as it is chosen,
 * apart from Save. Maintenance work goes through job, which reports exceptions and does not pass
 * them on, so a caller that must know the outcome sets a flag as the last step of its work.
 */
#include "shell/ui/Options.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/ErrorHandler.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/maintenance/Maintenance.h"
#include "core/ui/Hourglass.h"
#include "core/recalc/LactationEvents.h"
#include "core/recalc/Recalc.h"
#include "core/AtomicAction.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/ui/ChangeUploadDates.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

// Starts empty and, being static, is shared by every dialog; the menu entry that uses it does
// nothing until it is set.
std::function<void(QWidget *parent)> OptionsDialogHooks::OpenSqlConsole;

namespace {

// A maxLength of 0 leaves the line edit's own default limit in place.
QLineEdit *box(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// When items are given, Qt selects the first one as they are added; a list created without items
// has no selection until it is filled.
QComboBox *list(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

// A label, the box, and the words after it on one row.
QWidget *withSuffix(QWidget *parent, QWidget *field, const QString &suffix)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the field to this layout makes the row its parent, so the field is then destroyed
    // with the row and not directly by the dialog.
    layout->addWidget(field);
    layout->addWidget(new QLabel(suffix, row));
    layout->addStretch();
    return row;
}

QString yesWarning()
{
    return QStringLiteral(
        "*** Warning ***\r\rDo not use this function unless instructed to by Quillowen "
        "staff\r\rThis function adds calving and dry off events from the lactation file\r\r"
        "This will create many double ups if incorrectly used.\r\rDo you wish to continue?");
}

QString renumberWarning()
{
    return QStringLiteral(
        "*** Warning ***\r\rDo not use this function unless instructed to by Quillowen Customer "
        "Support.\r\rThis will renumber all Sold & Dead cows to numbers above 90000 freeing up "
        "numbers for re-use.\r\rYou must perform this operation in conjunction with your Herd "
        "Recording Centre, if not this will make a DISASTROUS mess of your data.\r\rDo you wish "
        "to continue?");
}

// The visible herds: code, name, last upload and centre.
struct HerdRow {
    // visibleHerds fills this struct by position, so the order of the fields must match the order
    // of its braces. Swapping two of the strings would still compile but would mix up their
    // values.
    QString code, name, centre;
    QDateTime lastUpload;
};

// Runs the query afresh on each call, so a centre or upload date changed while the dialog is open
// shows up the next time a herd is looked up. The values are copied into the list before the query
// is closed.
QList<HerdRow> visibleHerds()
{
    auto query = dm->NewQuery();
    query->setSql(QStringLiteral(
        "SELECT * FROM Herd WHERE (Hidden = FALSE) or (Hidden = Null) ORDER BY Herdcode"));
    query->open();
    QList<HerdRow> herds;
    for (int row = 0; row < query->recordCount(); ++row) {
        query->setCurrentRow(row);
        herds.append({query->asString(QStringLiteral("HerdCode")),
                      query->asString(QStringLiteral("Name")),
                      query->asString(QStringLiteral("DPCName")),
                      query->asDateTime(QStringLiteral("LastDPC"))});
    }
    query->close();
    return herds;
}

} // namespace

// The hooks are moved into hooks_ before the body runs, so everything below must read hooks_ and
// not the emptied parameter. The widgets must all exist before fill is called at the end, since it
// writes to nearly all of them.
TfrmOptions::TfrmOptions(OptionsDialogHooks hooks, QWidget *parent)
    : QDialog(parent),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Quillowen Configuration"));
    auto *main = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    main->addLayout(columns);

    auto *left = new QFormLayout;
    edGestation_ = box(this, "edGestation");
    edDaysDry_ = box(this, "edDaysDry");
    edDaysLead_ = box(this, "edDaysLead");
    edYearling_ = box(this, "edYearlingAge");
    edHeifer_ = box(this, "edHeiferAge");
    edDryAge_ = box(this, "edDryAge");
    edBackupUses_ = box(this, "edBackupUses");
    cbStartupGroup_ = list(this, "cbStartupGroup", hooks_.groups);
    cbStartupHerd_ = list(this, "cbStartupHerd");
    edNvo_ = box(this, "edNVO");
    edRepeatNvo_ = box(this, "edRepeatNVO");
    edPtDue_ = box(this, "edPTDue");
    left->addRow(QStringLiteral("Gestation Days"), edGestation_);
    left->addRow(QStringLiteral("Days Dry"), edDaysDry_);
    left->addRow(QStringLiteral("Lead Feeding Days"), edDaysLead_);
    left->addRow(QStringLiteral("Calf -> Yearling Age"),
                 withSuffix(this, edYearling_, QStringLiteral("Months")));
    left->addRow(QStringLiteral("Yearling -> Heifer Age"),
                 withSuffix(this, edHeifer_, QStringLiteral("Months")));
    left->addRow(QStringLiteral("Heifer -> Dry Cow Age"),
                 withSuffix(this, edDryAge_, QStringLiteral("Months")));
    left->addRow(QStringLiteral("Prompt For Backup After"),
                 withSuffix(this, edBackupUses_, QStringLiteral("Uses")));
    left->addRow(QStringLiteral("Startup Cattle Group"), cbStartupGroup_);
    left->addRow(QStringLiteral("Startup Herd"), cbStartupHerd_);
    left->addRow(QStringLiteral("Mark As No Visible Oestrus"),
                 withSuffix(this, edNvo_, QStringLiteral("Days After Calving")));
    left->addRow(QStringLiteral("Repeat No Visible Oestrus"),
                 withSuffix(this, edRepeatNvo_, QStringLiteral("Days After Last Cycle")));
    left->addRow(QStringLiteral("Mark As Preg Test Due"),
                 withSuffix(this, edPtDue_, QStringLiteral("Days After Joining")));
    chkDuplicateNames_ = new QCheckBox(QStringLiteral("Allow Duplicate Names"), this);
    chkUseDpcPi_ = new QCheckBox(QStringLiteral("Use Herd Test Centre PI's"), this);
    chkVetCheck_ = new QCheckBox(QStringLiteral("Vet Check All Cows"), this);
    chkHelp_ = new QCheckBox(QStringLiteral("Display Help In Toolbar"), this);
    chkDiary_ = new QCheckBox(QStringLiteral("Display Diary In Toolbar"), this);
    for (QCheckBox *check : {chkDuplicateNames_, chkUseDpcPi_, chkVetCheck_, chkHelp_, chkDiary_})
        left->addRow(QString(), check);
    columns->addLayout(left);

    auto *right = new QFormLayout;
    cbCowNav_ = list(
        this, "cbCowNav",
        {QStringLiteral("Cow ID"), QStringLiteral("Cow ID & Name"), QStringLiteral("Cow Name")});
    cbHerdbook_ = list(this, "cbHerdbook",
                       {QStringLiteral("Cow ID & Status"), QStringLiteral("Cow ID, Name & Status"),
                        QStringLiteral("Cow Name & Status")});
    edLowCC_ = box(this, "edLowCC");
    edHighCC_ = box(this, "edHighCC");
    // The three indicators hold one character each.
    edLowInd_ = box(this, "edLowIndicator", 1);
    edMedInd_ = box(this, "edMediumIndicator", 1);
    edHighInd_ = box(this, "edHighIndicator", 1);
    edFarmId_ = box(this, "edFarmID", 8);
    cbScaleBy_ = list(this, "cbScaleBy", {"100", "110", "120", "125", "133", "150", "175", "200"});
    cbWorkability_ = list(this, "cbWorkability", {"Never", "30 Days", "60 Days", "90 Days"});
    cbEventCow_ = list(this, "cbEventCow", {"Cow ID", "Cow Name"});
    edDataFolder_ = box(this, "edDataFolder");
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty answer means that no folder was chosen, and the box keeps its text. Setting the
        // text here raises no change flag; Save learns of a new folder from what
        // SaveProgramOptions returns.
        const QString folder = prompter().chooseFolder(
            QStringLiteral("Quillowen Data & Groups Location"), edDataFolder_->text());
        if (!folder.isEmpty())
            edDataFolder_->setText(folder);
    });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edDataFolder_);
    folderRow->addWidget(browse);
    right->addRow(QStringLiteral("Cow Navigator Display"), cbCowNav_);
    right->addRow(QStringLiteral("Herdbook Display"), cbHerdbook_);
    right->addRow(QStringLiteral("Low = Cell Counts Below"), edLowCC_);
    right->addRow(QStringLiteral("High = Cell Counts Above"), edHighCC_);
    right->addRow(QStringLiteral("Low Indicator"), edLowInd_);
    right->addRow(QStringLiteral("Medium Indicator"), edMedInd_);
    right->addRow(QStringLiteral("High Indicator"), edHighInd_);
    right->addRow(QStringLiteral("Tail Tag / Farm ID"), edFarmId_);
    right->addRow(QStringLiteral("Scale Screens By"),
                  withSuffix(this, cbScaleBy_, QStringLiteral("%")));
    right->addRow(QStringLiteral("Prompt For Workabilities"),
                  withSuffix(this, cbWorkability_, QStringLiteral("After Calving")));
    right->addRow(QStringLiteral("Event Cow Selection"), cbEventCow_);
    right->addRow(QStringLiteral("Quillowen Data & Groups Location"), folderRow);

    auto *upload = new QGroupBox(QStringLiteral("Last Upload"), this);
    auto *uploadForm = new QFormLayout(upload);
    cbUploadHerd_ = list(upload, "cbUploadHerd");
    pnlLastUpload_ = new QLabel(upload);
    pnlLastUpload_->setObjectName(QStringLiteral("pnlLastUpload"));
    pnlLastUpload_->setFrameShape(QFrame::Panel);
    pnlLastUpload_->setFrameShadow(QFrame::Sunken);
    cbCentre_ = list(upload, "cbCentre", hooks_.centres);
    auto *changeDate = new QPushButton(QStringLiteral("Change Upload Date"), upload);
    uploadForm->addRow(QStringLiteral("Herd"), cbUploadHerd_);
    uploadForm->addRow(QStringLiteral("Date"), pnlLastUpload_);
    uploadForm->addRow(QStringLiteral("Centre"), cbCentre_);
    uploadForm->addRow(QString(), changeDate);
    right->addRow(upload);
    columns->addLayout(right);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral("Clear All\nQuillowen Data"), this);
    clear->setObjectName(QStringLiteral("btnClearAll"));
    btnSpecial_ = new QToolButton(this);
    btnSpecial_->setObjectName(QStringLiteral("btnSpecialUpdates"));
    btnSpecial_->setText(QStringLiteral("Special Updates"));
    btnSpecial_->setPopupMode(QToolButton::InstantPopup);
    // The filter lets this dialog see a right press on the button before the button itself does.
    btnSpecial_->installEventFilter(this);
    specialMenu_ = new QMenu(btnSpecial_);
    // The menu must be created before buildSpecialMenu, which adds its entries to specialMenu_.
    btnSpecial_->setMenu(specialMenu_);
    buildSpecialMenu();
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    buttons->addWidget(clear);
    buttons->addWidget(btnSpecial_);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    main->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(clear, &QPushButton::clicked, this, &TfrmOptions::clearAllData);
    connect(changeDate, &QPushButton::clicked, this, &TfrmOptions::changeUploadDate);
    // currentIndexChanged also fires when the program changes the selection, which is why fill has
    // to guard against it with filling_ and a signal blocker.
    connect(cbUploadHerd_, &QComboBox::currentIndexChanged, this, &TfrmOptions::herdChosen);
    // This must stay activated, which fires on the user's choice alone. herdChosen sets the centre
    // from code, and with currentIndexChanged merely showing a herd would write its centre back.
    connect(cbCentre_, &QComboBox::activated, this, &TfrmOptions::centreChosen);

    // What the farmer changes decides which recalculations Save runs.
    const auto flag = [this](bool OptionsChanges::*which) {
        return [this, which] {
            if (!filling_)
                changes_.*which = true;
        };
    };
    // textEdited reports typing but not setText, so filling the boxes from the settings does not
    // look like an edit.
    for (QLineEdit *edit : {edLowCC_, edHighCC_, edLowInd_, edMedInd_, edHighInd_, edFarmId_})
        connect(edit, &QLineEdit::textEdited, this, flag(&OptionsChanges::cellCounts));
    // This is a second handler on the same signal; the flag handler connected above still runs as
    // well.
    connect(edFarmId_, &QLineEdit::textEdited, this,
            [this](const QString &text) { putInCapitals(edFarmId_, text); });
    for (QLineEdit *edit : {edYearling_, edHeifer_, edDryAge_})
        connect(edit, &QLineEdit::textEdited, this, flag(&OptionsChanges::statusAges));
    connect(edNvo_, &QLineEdit::textEdited, this, flag(&OptionsChanges::nvo));
    connect(edRepeatNvo_, &QLineEdit::textEdited, this, flag(&OptionsChanges::repeatNvo));
    connect(edPtDue_, &QLineEdit::textEdited, this, flag(&OptionsChanges::ptDue));
    // clicked, unlike toggled, does not fire when fill calls setChecked.
    connect(chkVetCheck_, &QCheckBox::clicked, this, flag(&OptionsChanges::vetCheckAll));
    connect(cbEventCow_, &QComboBox::activated, this, flag(&OptionsChanges::eventCowSelect));

    fill();
}

// Loads the stored settings into the widgets and clears the change flags. It is the counterpart of
// fromBoxes: a setting added here must be added there too, or its box is shown but its edits are
// lost.
void TfrmOptions::fill()
{
    // Stays true until the last line, because clearing and refilling the herd lists below fires
    // currentIndexChanged and so calls herdChosen. Without it the main window's herd list would be
    // refreshed for those changes too.
    filling_ = true;
    changes_ = {};
    const ProgramOptions o = LoadProgramOptions();
    edGestation_->setText(o.gestation);
    edDaysDry_->setText(o.daysDry);
    edDaysLead_->setText(o.daysLead);
    edYearling_->setText(o.yearlingAge);
    edHeifer_->setText(o.heiferAge);
    edDryAge_->setText(o.dryAge);
    edBackupUses_->setText(o.backupUses);
    // A stored group that is not in the list gives -1 and leaves the selection blank; fromBoxes
    // then returns an empty text for it.
    cbStartupGroup_->setCurrentIndex(cbStartupGroup_->findText(o.startupGroup));
    edNvo_->setText(o.nvo);
    edRepeatNvo_->setText(o.repeatNvo);
    edPtDue_->setText(o.ptDue);
    chkDuplicateNames_->setChecked(o.duplicateNames);
    chkUseDpcPi_->setChecked(o.useDpcPi);
    chkVetCheck_->setChecked(o.vetCheckAll);
    chkHelp_->setChecked(o.helpToolButton);
    chkDiary_->setChecked(o.diaryToolButton);
    // The lists have three entries, so a stored value outside 0 to 2, such as -1 or 3, falls back
    // to the first. Saving afterwards hands on 0 in its place.
    cbCowNav_->setCurrentIndex(o.cowNavDisplay >= 0 && o.cowNavDisplay < 3 ? o.cowNavDisplay : 0);
    cbHerdbook_->setCurrentIndex(o.herdbookDisplay >= 0 && o.herdbookDisplay < 3 ? o.herdbookDisplay
                                                                                 : 0);
    edLowCC_->setText(o.lowCC);
    edHighCC_->setText(o.highCC);
    edLowInd_->setText(o.lowIndicator);
    edMedInd_->setText(o.mediumIndicator);
    edHighInd_->setText(o.highIndicator);
    edFarmId_->setText(o.farmId);
    cbScaleBy_->setCurrentIndex(cbScaleBy_->findText(o.scaleBy));
    cbWorkability_->setCurrentIndex(o.workabilityIndex);
    // Any stored value other than 1 selects "Cow ID".
    cbEventCow_->setCurrentIndex(o.eventCowSelect == 1 ? 1 : 0);
    edDataFolder_->setText(o.dataFolder);

    const QList<HerdRow> herds = visibleHerds();
    cbStartupHerd_->clear();
    cbUploadHerd_->clear();
    for (const HerdRow &herd : herds) {
        // The code is kept as item data beside the visible text, so a herd with code 12 and name
        // Hill shows "12 - Hill" while lookups and saving use just "12".
        cbStartupHerd_->addItem(herd.code + QStringLiteral(" - ") + herd.name, herd.code);
        cbUploadHerd_->addItem(herd.code + QStringLiteral(" - ") + herd.name, herd.code);
    }
    // A startup herd that is not among the visible herds is not found, which leaves the list
    // without a selection and makes fromBoxes return an empty code.
    cbStartupHerd_->setCurrentIndex(cbStartupHerd_->findData(o.startupHerd));
    {
        // Blocked so that this selection does not run herdChosen as well as the direct call below.
        // That call is needed in any case: if the current herd is already the selected item, no
        // signal would come.
        const QSignalBlocker quiet(cbUploadHerd_);
        cbUploadHerd_->setCurrentIndex(cbUploadHerd_->findData(hooks_.currentHerd));
    }
    herdChosen();
    filling_ = false;
}

// Collects the raw contents of the boxes without checking them; a wrong value comes to light in
// SaveProgramOptions, which can throw InvalidInput. A field left out here would reach the save
// with the default of ProgramOptions instead of what the box shows.
ProgramOptions TfrmOptions::fromBoxes() const
{
    ProgramOptions o;
    o.gestation = edGestation_->text();
    o.daysDry = edDaysDry_->text();
    o.daysLead = edDaysLead_->text();
    o.yearlingAge = edYearling_->text();
    o.heiferAge = edHeifer_->text();
    o.dryAge = edDryAge_->text();
    o.backupUses = edBackupUses_->text();
    o.startupGroup = cbStartupGroup_->currentText();
    // Reads the item's data, the bare herd code, and not the text with the name. With nothing
    // selected the data is invalid and becomes an empty string.
    o.startupHerd = cbStartupHerd_->currentData().toString();
    o.nvo = edNvo_->text();
    o.repeatNvo = edRepeatNvo_->text();
    o.ptDue = edPtDue_->text();
    o.duplicateNames = chkDuplicateNames_->isChecked();
    o.useDpcPi = chkUseDpcPi_->isChecked();
    o.vetCheckAll = chkVetCheck_->isChecked();
    o.helpToolButton = chkHelp_->isChecked();
    o.diaryToolButton = chkDiary_->isChecked();
    // The display modes are stored as positions in their lists, so reordering the entries in the
    // constructor would change the meaning of settings already saved. "Cow ID & Name", for
    // example, is 1.
    o.cowNavDisplay = cbCowNav_->currentIndex();
    o.herdbookDisplay = cbHerdbook_->currentIndex();
    o.lowCC = edLowCC_->text();
    o.highCC = edHighCC_->text();
    o.lowIndicator = edLowInd_->text();
    o.mediumIndicator = edMedInd_->text();
    o.highIndicator = edHighInd_->text();
    o.farmId = edFarmId_->text();
    o.scaleBy = cbScaleBy_->currentText();
    // Also a position: "Never" is 0 and "60 Days" is 2.
    o.workabilityIndex = cbWorkability_->currentIndex();
    o.eventCowSelect = cbEventCow_->currentIndex();
    o.dataFolder = edDataFolder_->text();
    return o;
}

// Writes the settings and closes the dialog only if that succeeded. Both failure paths return
// false with the boxes untouched, so what was typed is still there for another try.
bool TfrmOptions::Save()
{
    // Declared outside the try block because it is needed after the hourglass has gone and the
    // dialog has been accepted.
    bool newFolder = false;
    try {
        const Hourglass busy; // gone before any message below
        newFolder = SaveProgramOptions(*dm, fromBoxes(), changes_, hooks_.save);
    } catch (const InvalidInput &error) {
        // A wrong box: nothing was written and the dialog stays open to put it right.
        prompter().error(error.message());
        return false;
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return false;
    }
    // The dialog closes first, so the restart message and the end of the program come when it is
    // no longer on the screen.
    accept();
    if (newFolder) {
        prompter().information(QStringLiteral("Data location changed, Please restart Quillowen."));
        if (hooks_.endProgram)
            hooks_.endProgram();
    }
    return true;
}

// Shows the last upload and centre of the selected herd. It runs on each change of the selection,
// and is also called directly by fill and after an upload date has been changed.
void TfrmOptions::herdChosen()
{
    const QString code = cbUploadHerd_->currentData().toString();
    // Both are emptied first, so a selection that matches no visible herd shows blanks instead of
    // the previous herd's details.
    pnlLastUpload_->clear();
    cbCentre_->setCurrentIndex(-1);
    for (const HerdRow &herd : visibleHerds()) {
        if (herd.code != code)
            continue;
        // A herd without a valid upload date gets an empty text, not a made-up date.
        pnlLastUpload_->setText(
            herd.lastUpload.isValid()
                ? LocalDateStr(herd.lastUpload.date()) + QLatin1Char(' ')
                      + herd.lastUpload.time().toString(QStringLiteral("HH:mm:ss"))
                : QString());
        // A stored centre missing from the list gives -1 and shows as no selection; the stored
        // name itself is left alone.
        cbCentre_->setCurrentIndex(cbCentre_->findText(herd.centre));
    }
    // During fill nothing has changed that the main window would need to pick up. The hook may be
    // unset, so it is tested before each call.
    if (!filling_ && hooks_.refreshHerdList)
        hooks_.refreshHerdList();
}

// The centre is written at once for the selected herd, so pressing Cancel later does not take it
// back.
void TfrmOptions::centreChosen()
{
    const QString code = cbUploadHerd_->currentData().toString();
    if (code.isEmpty())
        return;
    SetHerdCentre(*dm, code, cbCentre_->currentText());
    if (hooks_.refreshHerdList)
        hooks_.refreshHerdList();
}

// Passes the herd's present date to the date dialog. The date is read again here instead of being
// taken from the label, which holds only formatted text.
void TfrmOptions::changeUploadDate()
{
    const QString code = cbUploadHerd_->currentData().toString();
    if (code.isEmpty())
        return;
    // Stays an invalid QDateTime if the herd has no upload date or is no longer found.
    QDateTime last;
    for (const HerdRow &herd : visibleHerds())
        if (herd.code == code)
            last = herd.lastUpload;
    TfrmSetDates dates(code, last, this);
    dates.exec();
    // The Tag left by the date dialog, not the result of exec, decides whether the label and the
    // main window's herd list are read again.
    if (dates.Tag == 1) {
        herdChosen();
        if (hooks_.refreshHerdList)
            hooks_.refreshHerdList();
    }
}

// Asks for a code, clears the data and then ends the program. Cancelling or leaving the code empty
// stops quietly, a wrong code stops with a message, and neither touches the data.
void TfrmOptions::clearAllData()
{
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Clear All Data"),
        QStringLiteral("Please Enter Code Provided By Quillowen Support"), QString());
    if (!answer || answer->isEmpty())
        return;
    // The expected code is worked out from today's date according to the program's own clock.
    if (*answer != maintenance::SupportCode(clock().today())) {
        prompter().information(QStringLiteral("Incorrect Code."));
        return;
    }
    // job reports an exception but returns nothing, so this flag is the only sign of success here.
    // If the backup or the clearing throws, it stays false and both the dialog and the program
    // stay open.
    bool cleared = false;
    job([&cleared] {
        // The farm as it was is kept as the day's dated copy before anything is emptied.
        maintenance::ClearAllDataAfterBackup(*dm);
        cleared = true;
    });
    if (!cleared)
        return;
    prompter().information(QStringLiteral("All Files Cleared. Quillowen will now close."));
    // Closes without running Save, so the settings in the boxes are not written after the
    // clearing.
    reject();
    if (hooks_.endProgram)
        hooks_.endProgram();
}

// No exception thrown by the work leaves this method: it is shown through
// HandleApplicationException and the method returns normally. Callers must therefore not take a
// return as success.
void TfrmOptions::job(const std::function<void()> &work, const QString &doneMessage)
{
    try {
        // Lives only inside the try block, so the hourglass is gone before either the error or the
        // closing message appears.
        const Hourglass busy;
        work();
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return;
    }
    if (!doneMessage.isEmpty())
        prompter().information(doneMessage);
}

// Adds the entries in two groups: the first is visible from the start, the second, from the hidden
// separator on, appears only after revealRiskyEntries. The third argument of add decides the
// group. In captions "&&" shows as a single ampersand, since Qt reads a lone one as a shortcut
// mark.
void TfrmOptions::buildSpecialMenu()
{
    const auto add = [this](const QString &caption, bool shown, std::function<void()> action) {
        QAction *item = specialMenu_->addAction(caption, this, std::move(action));
        item->setVisible(shown);
        return item;
    };
    // A recalculation shows its steps on the gauge window, hidden again however it ends.
    const auto recalc = [](auto member) {
        // Returns a function without arguments, as job expects; nothing is shown or calculated
        // until job calls it, so errors in the calculation are caught there.
        return [member] {
            Progress &window = dm->gaugeProgress();
            // The destructor hides the window both on a normal return and when the calculation
            // throws. The HerdRecalc below is created later and so destroyed first, while the
            // window is still in use.
            struct Hidden {
                Progress &w;
                ~Hidden() { w.hide(); }
            } hidden{window};
            window.setPosition(0);
            window.show();
            HerdRecalc recalc(*dm, window);
            member(recalc);
        };
    };
    add(QStringLiteral("Special Updates && Reporting"), true, [this] {
        if (OptionsDialogHooks::OpenSqlConsole)
            OptionsDialogHooks::OpenSqlConsole(this);
    });
    specialMenu_->addSeparator();
    add(QStringLiteral("Build All Pedigree"), true, [this, recalc] {
        // Inbreed follows the pedigree rebuild and works through a second HerdRecalc that reports
        // to the import progress window. The gauge window stays until both steps have ended.
        job(recalc([](HerdRecalc &r) {
                r.BuildAllPedigree();
                HerdRecalc(*dm, dm->importProgress()).Inbreed(true);
            }),
            QStringLiteral("All Pedigrees & Inbreeding Rebuilt"));
    });
    add(QStringLiteral("Update Mating && Heat Counts"), true, [this, recalc] {
        job(recalc([](HerdRecalc &r) {
                r.UpdateAllMatings(false);
                r.CreateBullTeam();
            }),
            QStringLiteral("Mating & Heat Counts Updated."));
    });
    add(QStringLiteral("Update Last Test Details && Cell Count Indicators"), true, [this, recalc] {
        // The script with the lactation numbers runs first, then LastTest and CheckMastitis. An
        // exception in one step skips the later ones and the closing message.
        job(recalc([](HerdRecalc &r) {
                dm->RunFileSQLByLine(programFile(QStringLiteral("Settings\\LactationNo.SQL")), true,
                                     QStringLiteral("Updating Lactation Numbers"));
                r.LastTest();
                r.CheckMastitis();
            }),
            QStringLiteral("Test Details Updated."));
    });
    add(QStringLiteral("Calculate Percentage Change"), true, [this] {
        job(
            [] {
                // This entry does not use the recalc wrapper, so no gauge window is shown while it
                // runs.
                SilentProgress quiet;
                auto herds = dm->NewQuery();
                // Takes all herds, including the hidden ones that visibleHerds leaves out.
                herds->setSql(QStringLiteral("SELECT HerdCode FROM Herd"));
                herds->open();
                // The codes are collected and the query closed before the calculations start, so
                // no herd query stays open while PercentChange works.
                QStringList codes;
                for (int row = 0; row < herds->recordCount(); ++row) {
                    herds->setCurrentRow(row);
                    codes << herds->asString(QStringLiteral("HerdCode"));
                }
                herds->close();
                // Each herd gets a HerdRecalc of its own and a null date.
                for (const QString &code : codes)
                    HerdRecalc(*dm, quiet).PercentChange(code, QDate());
            },
            QStringLiteral("Percentage Change For All Tests Rebuilt."));
    });
    add(QStringLiteral("Update Last Mating && Heat Dates"), true, [this, recalc] {
        // The same two steps as in the counts entry above, but UpdateAllMatings gets true here
        // instead of false.
        job(recalc([](HerdRecalc &r) {
                r.UpdateAllMatings(true);
                r.CreateBullTeam();
            }),
            QStringLiteral("Matings & Heat Dates Updated."));
    });
    add(QStringLiteral("Set Last Vet Check"), true, [this] {
        // The hook is handed over as it is, so the vet-check calculation is the main window's own.
        job([this] { maintenance::SetVetCheck(*dm, hooks_.calcVetCheck); },
            QStringLiteral("Vet Check Details Rebuilt"));
    });
    // The separator is hidden along with the entries after it; otherwise a stray line would end
    // the menu.
    specialMenu_->addSeparator()->setVisible(false);
    add(QStringLiteral("Add Calving && Dry Off Events From Lactations"), false, [this] {
        // Any answer but Yes leaves the events untouched. No closing message is given, so a
        // successful run ends silently.
        if (prompter().yesNo(Risk::Destructive, yesWarning()) == Prompter::Answer::Yes)
            job([] { AtomicAction::run([] { AddLactToEvent(*dm); }); });
    });
    add(QStringLiteral("Update Calving && Dry Off from Events"), false, [this, recalc] {
        job(recalc([](HerdRecalc &r) { r.UpdateAllCalvingDry(); }),
            QStringLiteral("All Calving & Dry Off Dates Updated."));
    });
    add(QStringLiteral("Recalculate PT Conception Dates"), false, [this] {
        job(
            [] {
                dm->RunFileSQLByLine(programFile(QStringLiteral("Settings\\CheckInCalf.SQL")),
                                     false, QStringLiteral(" "));
            },
            QStringLiteral("Preg Test Conception Dates Re-calculated"));
    });
    add(QStringLiteral("Calculate Lactation Totals Last Test"), false, [this] {
        // The herd selected in the data module's list comes first; the herd the dialog was opened
        // with serves only when that list is closed. It is settled before the job starts, so the
        // calculation and the message name the same herd.
        const QString herd = dm->qHerdList.isOpen()
                                 ? dm->qHerdList.asString(QStringLiteral("HerdCode"))
                                 : hooks_.currentHerd;
        bool found = false;
        job([&found, herd] { found = maintenance::CalcLactTotalsLastTest(*dm, herd); });
        prompter().information(found ? QStringLiteral("Lactation Totals Calculated.")
                                     : QStringLiteral("No Herd Tests Found For Herd ") + herd);
    });
    add(QStringLiteral("Add UUID's to Cows, Natural Bulls && Herds"), false, [this] {
        int cows = 0, bulls = 0, herds = 0;
        // Counts of 0 are a valid result, so they cannot tell success from failure; this flag
        // does. It is set after all three steps, so a failure while handling the bulls skips the
        // herds and the message.
        bool done = false;
        job([&] {
            cows = maintenance::AddUUIDsToCows(*dm);
            bulls = maintenance::AddUUIDsToBulls(*dm);
            herds = maintenance::AddUUIDsToHerds(*dm);
            done = true;
        });
        // Each arg fills the lowest number still open, so the order must be cows, bulls, herds:
        // 12, 3 and 1 give "12 Cows", "3 Natural Bulls" and "1 Herds".
        if (done)
            prompter().information(
                QStringLiteral("Universally Unique Identifiers Built for :\r\r%1 Cows\r%2 Natural "
                               "Bulls\r%3 Herds")
                    .arg(cows)
                    .arg(bulls)
                    .arg(herds));
    });
    add(QStringLiteral("Create Lactations From Calving && Lact#"), false, [this] {
        job([] { maintenance::CreateLactationsFromCows(*dm); },
            QStringLiteral("All missing lactations Created"));
    });
    add(QStringLiteral("Calculate PI's"), false,
        [this] { job([] { maintenance::CalculatePIs(*dm, dm->gaugeProgress()); }); });
    add(QStringLiteral("Renumber Sold && Dead  Cows To 90000+"), false, [this] {
        // The question comes before job, so no hourglass is up while the user reads the warning.
        if (prompter().yesNo(Risk::Destructive, renumberWarning()) != Prompter::Answer::Yes)
            return;
        // Works on the herd the dialog was opened with, not on the one picked under "Last Upload".
        job([this] {
            Progress &window = dm->importProgress();
            window.show();
            HerdRecalc(*dm, window).RenumberOldCows(hooks_.currentHerd);
            window.hide();
        });
    });
    add(QStringLiteral("Import Mail Servers"), false,
        [this] { job([] { maintenance::ImportMailServers(*dm); }); });
    add(QStringLiteral("Add UUID's to Drugs"), false, [this] {
        int drugs = 0;
        // Tells a finished run that added no identifiers from one that failed, as in the entry for
        // cows, bulls and herds.
        bool done = false;
        job([&] {
            drugs = maintenance::AddUUIDsToDrugs(*dm);
            done = true;
        });
        if (done)
            prompter().information(
                QStringLiteral("Universally Unique Identifiers Built for \r\r%1 Drugs").arg(drugs));
    });
}

// Shows every action of the menu, the hidden separator included. Nothing hides them again, so they
// stay for as long as this dialog exists; a new dialog starts with them hidden.
void TfrmOptions::revealRiskyEntries()
{
    for (QAction *item : specialMenu_->actions())
        item->setVisible(true);
    prompter().information(QStringLiteral(
        "*** Oki Doki ***\r\rYou now have access to the risky stuff.\r\rBe careful now. "
        "Don't be pressing buttons without knowing what they do.\r\rYou have been warned."));
}

// Returning true keeps the right press from the button. A left press goes on as usual and opens
// the menu, with the risky entries in it only if they were revealed before.
bool TfrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == btnSpecial_ && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        revealRiskyEntries();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qw
