/*
 * Builds the Data Transfer page and runs what its buttons and menus ask for. Work is done either
 * by the DataTransfer object behind the page or by static hooks that other parts of the program
 * install. Button clicks, menu entries and right clicks go through act, which lets one action run
 * at a time and reports its exceptions. Controls that depend on a hook are listed in gated_ while
 * the page is built, and UpdateButtons goes through that list to enable those whose hook is
 * installed. DataTransfer has its own copy of the transfer operations, which is renewed before use
 * because hooks may be installed late.
 */
#include "exchange/ui/DataTransFrame.h"

#include "core/ErrorHandler.h"
#include "core/Tdm.h"
#include "exchange/datatransfer/DataTransfer.h"
#include "exchange/ui/DataTransHooks.h"
#include "shell/MainWindowHost.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace qw {

// These are shared by all pages and start empty. Calling an empty std::function throws, so a
// control that uses one has to be gated or has to test it first.
DataTransOperations DataTransPageHooks::transfer;
std::function<void(const QString &)> DataTransPageHooks::importCowData;
std::function<void()> DataTransPageHooks::importInternetBackup;
std::function<void(const QString &)> DataTransPageHooks::importBullData;
std::function<void(bool)> DataTransPageHooks::exportDIF;
std::function<void()> DataTransPageHooks::sendInCalf;
std::function<void(const QString &)> DataTransPageHooks::exportToOtherPackage;
std::function<bool()> DataTransPageHooks::electronicRegistration;
std::function<void()> DataTransPageHooks::importNewHerd;
std::function<void(const QString &)> DataTransPageHooks::importFromOtherPackage;
std::function<void(bool)> DataTransPageHooks::copyCows;
std::function<void()> DataTransPageHooks::importCowsFromAnotherQuillowen;

namespace {

using Hooks = DataTransPageHooks;

// Gives a test of whether a hook is installed at the moment it is asked, not when the page was
// built. It holds a reference, so it may be given only hooks that outlive the page, such as these
// static ones or members of the static transfer; a temporary would dangle.
template <typename F>
std::function<bool()> present(const F &hook)
{
    return [&hook] { return bool(hook); };
}

} // namespace

TfraDataTrans::TfraDataTrans(QWidget *parent) : TfraDataTrans(nullptr, nullptr, parent) {}

// Without a host the page makes and keeps one of its own, and without a progress it uses the
// import progress of dm, so dm must be set before a page is made.
TfraDataTrans::TfraDataTrans(PageHost *host, Progress *progress, QWidget *parent)
    : PageFrame(parent)
{
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    logic_ =
        std::make_unique<DataTransfer>(*dm, *host, progress ? *progress : dm->importProgress());
    // The handlers made here refer to the object in logic_, so it has to exist first, and gated_
    // has to be filled before UpdateButtons can use it.
    build();
    UpdateButtons();
}

TfraDataTrans::~TfraDataTrans() = default;

void TfraDataTrans::act(const std::function<void()> &action)
{
    // One action at a time: a transfer or an import keeps the window's events turning while it
    // runs, and a second one started meanwhile would work on the same files, tables and FTP
    // session. The buttons stay disabled until the action is over, however it ends.
    if (working_)
        return;
    working_ = true;
    setButtonsEnabled(false);
    // Restores the page on every way out. It is declared outside the try block, so its destructor
    // runs after the handler below: the buttons are still disabled while an error is being
    // reported.
    struct Done {
        TfraDataTrans &page;
        ~Done()
        {
            page.working_ = false;
            page.setButtonsEnabled(true);
        }
    } done{*this};
    // A hook installed since the last refresh is thus available to the action about to run.
    logic_->ops = DataTransPageHooks::transfer;
    try {
        action();
    } catch (...) {
        // Everything is caught here, because the action was started from a Qt signal and
        // exceptions must not pass through the event loop.
        HandleApplicationException(std::current_exception());
    }
}

// Covers every tool button on the page, at any depth. Menu entries need no handling of their own
// when disabling, since their menus open from these buttons.
void TfraDataTrans::setButtonsEnabled(bool enabled)
{
    for (QToolButton *button : findChildren<QToolButton *>())
        button->setEnabled(enabled);
    // The loop has also enabled buttons whose hook is missing; this disables them again. With no
    // exportDIF installed, for example, the DIF button is on after the loop and off after this
    // call.
    if (enabled)
        UpdateButtons();
}

// An empty click is for a button that only opens a menu; nothing is connected then.
QToolButton *TfraDataTrans::addButton(QGroupBox *group, const QString &caption,
                                      const std::function<void()> &click)
{
    auto *button = new QToolButton(group);
    // Captions carry the line break as CR LF, while the button needs a plain LF: "Import
    // Cow\r\nData" becomes two lines.
    button->setText(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    button->setMinimumSize(112, 64);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    group->layout()->addWidget(button);
    if (click)
        connect(button, &QToolButton::clicked, this, [this, click] { act(click); });
    return button;
}

// With an empty available the entry is not listed in gated_ and so stays enabled. Otherwise
// UpdateButtons sets its state.
QAction *TfraDataTrans::addItem(QMenu *menu, const QString &caption,
                                const std::function<bool()> &available,
                                const std::function<void()> &run)
{
    QAction *item = menu->addAction(caption);
    connect(item, &QAction::triggered, this, [this, run] { act(run); });
    if (available)
        gated_.emplace_back(item, available);
    return item;
}

// No menu appears on the right click; the custom policy turns it into a signal, which runs the
// action through act like an ordinary click.
void TfraDataTrans::addRightClick(QToolButton *button, const std::function<void()> &run)
{
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, run] { act(run); });
}

// Called once, from the constructor. Controls appear in the order in which they are added, so
// moving a statement moves its button or entry. The lambdas hold a reference to the object in
// logic_, which therefore must not be replaced later.
void TfraDataTrans::build()
{
    auto *grid = new QGridLayout(this);
    auto group = [this, grid](const QString &title, int row, int column) {
        auto *box = new QGroupBox(title, this);
        // Created with the box as parent, this becomes the box's layout, which addButton relies
        // on.
        new QHBoxLayout(box);
        grid->addWidget(box, row, column);
        return box;
    };
    auto withMenu = [](QToolButton *button) {
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        // A press opens the menu at once, so these buttons are made without a click action.
        button->setPopupMode(QToolButton::InstantPopup);
        return menu;
    };
    // For buttons, which addButton does not gate; menu entries pass their test to addItem instead.
    auto gate = [this](QObject *widget, std::function<bool()> available) {
        gated_.emplace_back(widget, std::move(available));
    };
    DataTransfer &logic = *logic_;

    // " Data Security "
    QGroupBox *security = group(QStringLiteral(" Data Security "), 0, 0);
    btnBackup = addButton(security, QStringLiteral("Backup"), [this] { BackupFile(); });
    btnRestore =
        addButton(security, QStringLiteral("Restore"), [&logic] { logic.RestoreFromFile(); });
    btnCloudBackup = addButton(security, QStringLiteral("Quillowen\r\nCloud Backup"), {});
    QMenu *cloud = withMenu(btnCloudBackup);
    actDatabaseLarge =
        addItem(cloud, QStringLiteral("Quillowen Database (Large)"),
                present(Hooks::transfer.addressBookSend), [&logic] { logic.SupportBackup(); });
    actDataOnly =
        addItem(cloud, QStringLiteral("Data Only (small)"), present(Hooks::transfer.sendDataCopy),
                [&logic] { logic.DataOnlyBackup(); });

    // " Data Import "
    QGroupBox *import = group(QStringLiteral(" Data Import "), 0, 1);
    btnImportCowData = addButton(import, QStringLiteral("Import Cow\r\nData"), {});
    QMenu *cowData = withMenu(btnImportCowData);
    // The caption is what the user sees, and entry is what the hook receives. Both submenus have
    // an "MS Excel csv File", so the submenu's name is put in front: "NLIS Information/MS Excel
    // csv File" and "Matings/MS Excel csv File" stay distinct.
    auto cowEntry = [this](QMenu *menu, const QString &caption, const QString &entry) {
        addItem(menu, caption, present(Hooks::importCowData),
                [entry] { Hooks::importCowData(entry); });
    };
    for (const char *entry :
         {"National ID's", "ABV's", "Workabilities", "Classification", "Herdbook Numbers"})
        cowEntry(cowData, QLatin1String(entry), QLatin1String(entry));
    QMenu *nlis = cowData->addMenu(QStringLiteral("NLIS Information"));
    for (const char *entry : {"MS Excel csv File", "DIF 102 File"})
        cowEntry(nlis, QLatin1String(entry),
                 QStringLiteral("NLIS Information/") + QLatin1String(entry));
    for (const char *entry : {"Weights", "Update Cow Details", "Cow Merge"})
        cowEntry(cowData, QLatin1String(entry), QLatin1String(entry));
    QMenu *matings = cowData->addMenu(QStringLiteral("Matings"));
    for (const char *entry : {"MS Excel csv File", "DIF 108 File"})
        cowEntry(matings, QLatin1String(entry), QStringLiteral("Matings/") + QLatin1String(entry));
    for (const char *entry : {"Preg Test", "Calvings", "Activity ID"})
        cowEntry(cowData, QLatin1String(entry), QLatin1String(entry));
    actImportInternetBackup =
        addItem(cowData, QStringLiteral("Import Internet Backup"),
                present(Hooks::importInternetBackup), [] { Hooks::importInternetBackup(); });
    // Hidden until the Import Cow Data button is right-clicked, and then shown for the rest of the
    // page's life. Being visible does not enable it; that still depends on its hook.
    actImportInternetBackup->setVisible(false);
    addRightClick(btnImportCowData, [this] { actImportInternetBackup->setVisible(true); });

    btnImportBullData = addButton(import, QStringLiteral("Import Bull\r\nData"), {});
    QMenu *bullData = withMenu(btnImportBullData);
    // Entries with an empty test are carried out by DataTransfer itself and need no hook to be
    // enabled.
    addItem(bullData, QStringLiteral("Update NASIS Bulls"), {},
            [&logic] { logic.UpdateNasisBulls(); });
    addItem(bullData, QStringLiteral("Update NASIS Dams"), {},
            [&logic] { logic.UpdateNasisDams(); });
    addItem(bullData, QStringLiteral("Import National ID's"), present(Hooks::importBullData),
            [] { Hooks::importBullData(QStringLiteral("Import National ID's")); });
    addItem(bullData, QStringLiteral("Import Natural Bulls"), {},
            [&logic] { logic.ImportNaturalBulls(); });
    addItem(bullData, QStringLiteral("Import Preferred Mating Sires"),
            present(Hooks::importBullData),
            [] { Hooks::importBullData(QStringLiteral("Import Preferred Mating Sires")); });
    btnUpdateDrugList = addButton(import, QStringLiteral("Update Drug\r\nList"),
                                  [&logic] { logic.UpdateDrugList(); });

    // " Data Export "
    QGroupBox *exportBox = group(QStringLiteral(" Data Export "), 1, 0);
    chkExportInternalIDs = new QCheckBox(QStringLiteral("Export Internal ID's"), exportBox);
    // The box starts hidden and holds the setting for the export. A right click on the button
    // hands its state to ToggleExportInternalIDs and stores the answer as the new tick.
    chkExportInternalIDs->setVisible(false);
    btnExportDIF = addButton(exportBox, QStringLiteral("Export DIF\r\nFiles"), [this] {
        if (DataTransfer::ConfirmDIFExport())
            Hooks::exportDIF(chkExportInternalIDs->isChecked());
    });
    gate(btnExportDIF, present(Hooks::exportDIF));
    addRightClick(btnExportDIF, [this] {
        chkExportInternalIDs->setChecked(
            DataTransfer::ToggleExportInternalIDs(chkExportInternalIDs->isChecked()));
    });
    btnSendInCalf =
        addButton(exportBox, QStringLiteral("Send InCalf\r\nData"), [] { Hooks::sendInCalf(); });
    gate(btnSendInCalf, present(Hooks::sendInCalf));
    btnExportOther = addButton(exportBox, QStringLiteral("Export To\r\nOther Package"), {});
    QMenu *other = withMenu(btnExportOther);
    for (const char *item : {"ABS GMS", "Genetics Australia GeneScreen", "Semex Optimate",
                             "ST Genetics Genomic File"}) {
        const QString name = QLatin1String(item);
        addItem(other, name, present(Hooks::exportToOtherPackage),
                [name] { Hooks::exportToOtherPackage(name); });
    }

    // " Breed Society "
    QGroupBox *society = group(QStringLiteral(" Breed Society "), 1, 1);
    // The data copy is offered only after a registration that answers true, and only if that
    // operation is installed. The order of the two tests matters, as the first one performs the
    // registration.
    btnElectronicReg = addButton(society, QStringLiteral("Electronic\r\nRegistration"), [&logic] {
        if (Hooks::electronicRegistration() && logic.ops.offerDataCopy)
            logic.ops.offerDataCopy();
    });
    gate(btnElectronicReg, present(Hooks::electronicRegistration));

    // " Setup"
    QGroupBox *setup = group(QStringLiteral(" Setup"), 2, 0);
    btnImportNewHerd =
        addButton(setup, QStringLiteral("Import NEW\r\nHerd"), [] { Hooks::importNewHerd(); });
    gate(btnImportNewHerd, present(Hooks::importNewHerd));
    btnImportOtherPackage = addButton(setup, QStringLiteral("Import From\r\nOther Package"), {});
    QMenu *packages = withMenu(btnImportOtherPackage);
    for (const char *item : {"Mistro Farm", "SmartHerd"}) {
        const QString name = QLatin1String(item);
        addItem(packages, name, present(Hooks::importFromOtherPackage),
                [name] { Hooks::importFromOtherPackage(name); });
    }

    // " Transfers "
    QGroupBox *transfers = group(QStringLiteral(" Transfers "), 2, 1);
    btnCowTransfer = addButton(transfers, QStringLiteral("Quillowen\r\nCow Transfer"), {});
    QMenu *cows = withMenu(btnCowTransfer);
    // Copying and moving share one hook, so they are enabled together; its argument is false for a
    // copy and true for a move.
    addItem(cows, QStringLiteral("Copy Cows To Another Quillowen"), present(Hooks::copyCows),
            [] { Hooks::copyCows(false); });
    addItem(cows, QStringLiteral("Move Cows To Another Quillowen"), present(Hooks::copyCows),
            [] { Hooks::copyCows(true); });
    addItem(cows, QStringLiteral("Import Cows From Another Quillowen"),
            present(Hooks::importCowsFromAnotherQuillowen), [] {
                if (DataTransfer::ConfirmCowTransferImport())
                    Hooks::importCowsFromAnotherQuillowen();
            });

    // " Herd Test Centre "
    QGroupBox *centre = group(QStringLiteral(" Herd Test Centre "), 3, 0);
    btnImportHerdTest = addButton(centre, QStringLiteral("Import Herd\r\nTest Data"),
                                  [&logic] { logic.ImportHerdTest(); });
    addRightClick(btnImportHerdTest, [&logic] { logic.ToggleHerdTestAddNLIS(); });
    btnSendToCentre = addButton(centre, QStringLiteral("Send Data To\r\nTest Centre"),
                                [&logic] { logic.SendToTestCentre(); });
    gate(btnSendToCentre, present(Hooks::transfer.uploadToCentreList));
    addRightClick(btnSendToCentre, [&logic] { logic.ToggleUploadAllFiles(); });

    // The groups fill rows 0 to 3 and columns 0 and 1. The empty row and column after them take
    // the spare room, which keeps the groups together at the top left.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
}

void TfraDataTrans::UpdateButtons()
{
    // The operations of other windows may have been installed since the page was made.
    logic_->ops = DataTransPageHooks::transfer;
    for (auto &[object, available] : gated_) {
        const bool on = available();
        // The list mixes menu entries and buttons. An action is not a widget, so each kind has to
        // be cast and enabled separately.
        if (auto *action = qobject_cast<QAction *>(object))
            action->setEnabled(on);
        else if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setEnabled(on);
    }
}

// A direct call does not pass through act, so the operations are renewed here as well, and an
// exception goes to the caller instead of being reported.
bool TfraDataTrans::BackupFile()
{
    logic_->ops = DataTransPageHooks::transfer;
    return logic_->BackupFile();
}

// Uses the static hook directly, so no refresh of logic_ is needed; without the hook nothing
// happens.
void TfraDataTrans::CheckLastFerrowickUpload()
{
    if (DataTransPageHooks::transfer.checkLastFerrowickUpload)
        DataTransPageHooks::transfer.checkLastFerrowickUpload();
}

} // namespace qw
