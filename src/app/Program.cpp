/*
 * Runs the program from the first check to the exit code and ties the subsystems together through
 * callbacks. runProgram sets up prompting, refuses a second copy or unreadable settings, shows the
 * splash, creates the long-lived windows and then enters the message loop. Before that loop
 * starts, wireStartup fills the hooks of the main window, the splash and several static hook
 * holders, mostly with lambdas that hold references to the two windows. Those windows must
 * therefore exist for as long as the hooks can be called.
 */
#include "app/Program.h"

#include "animals/ui/HerdFrame.h"
#include "animals/ui/MilkPrice.h"
#include "animals/ui/Workability.h"
#include "app/ExchangeWiring.h"
#include "app/LongLivedWindows.h"
#include "core/ErrorHandler.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/BackupArchive.h"
#include "core/backup/CloseDown.h"
#include "core/backup/DBVersion.h"
#include "core/maintenance/Maintenance.h"
#include "core/update/UpdateScripts.h"
#include "core/recalc/Recalc.h"
#include "core/db/Dataset.h"
#include "platform/Progress.h"
#include "shell/MainServices.h"
#include "core/ui/PleaseWait.h"
#include "core/ui/Connection.h"
#include "events/ui/EventFrame.h"
#include "events/ui/EventReportTab.h"
#include "events/ui/Diary.h"
#include "exchange/ui/MailSetup.h"
#include "exchange/ui/SetFTPLocation.h"
#include "exchange/ui/UploadSettings.h"
#include "exchange/ui/DataTransFrame.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "platform/DialogFolders.h"
#include "platform/ui/QtPrompter.h"
#include "shell/ProgramEntry.h"
#include "shell/StartupWindows.h"
#include "shell/ui/Application.h"
#include "shell/ui/ColumnEditor.h"
#include "shell/ui/ReferenceDialogs.h"
#include "shell/ui/Main.h"
#include "shell/ui/Options.h"
#include "shell/ui/ReportPreview.h"
#include "shell/ui/Welcome.h"
#include "shell/ui/WindowPlaces.h"

#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTimer>

namespace qw {

namespace {

// Reads column 0 of every row through a query object of its own, so the data module's other
// datasets keep their position. No rows give an empty list.
QStringList firstColumn(const QString &sql)
{
    QStringList values;
    auto query = dm->NewQuery();
    query->setSql(sql);
    query->open();
    for (int row = 0; row < query->recordCount(); ++row) {
        query->setCurrentRow(row);
        values << query->value(0).toString();
    }
    query->close();
    return values;
}

// The hooks hold references to main and its services, which is sound because exec() blocks here
// until the dialog closes.
void openConfiguration(TfrmMain &main)
{
    OptionsDialogHooks hooks;
    MainServices &services = main.services();
    hooks.save.toolButtons = [&main](bool help, bool diary) {
        main.SetToolButtonVisible(main.btnHelp, help);
        main.SetToolButtonVisible(main.btnDiary, diary);
    };
    hooks.save.checkMastitis = [] {
        SilentProgress quiet;
        HerdRecalc(*dm, quiet).CheckMastitis();
    };
    hooks.save.groupChange = [&main] { main.GroupChange(); };
    hooks.save.resetStatus = [] {
        SilentProgress quiet;
        HerdRecalc(*dm, quiet).ResetStatus();
    };
    hooks.calcVetCheck = [&main] { main.CalcVetCheck(); };
    // calc is a copy of calcVetCheck taken at this moment, so calcVetCheck must be assigned above;
    // in the reverse order an empty function would be copied.
    hooks.save.setVetCheck = [calc = hooks.calcVetCheck] { maintenance::SetVetCheck(*dm, calc); };
    hooks.save.cowChange = [&services] { services.CowChange(); };
    hooks.refreshHerdList = [&services] {
        // The herd is read before the list is reopened, since reopening can move the current row;
        // Find then returns to the same herd.
        const QString herd = services.CurrentHerd();
        services.OpenHerdList();
        dm->Find(dm->qHerdList, QStringLiteral("HerdCode"), herd);
    };
    // The zero timer lets the code that asked for the end finish and return to the message loop
    // before the exit takes effect.
    hooks.endProgram = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    // The herd, groups and centres are read once as the dialog opens; later changes to those
    // tables do not reach these lists.
    hooks.currentHerd = services.CurrentHerd();
    hooks.groups = firstColumn(QStringLiteral("SELECT GroupName FROM Groups ORDER BY GroupOrder"));
    hooks.centres =
        firstColumn(QStringLiteral("SELECT CentreName FROM DataTrans ORDER BY CentreName ASC"));
    TfrmOptions options(hooks, &main);
    options.exec();
}

} // namespace

// Only installs callbacks and steps; the sequence itself is not run here. main and splash are
// captured by reference and must outlive every hook set below, including the static ones.
void wireStartup(TfrmMain &main, TfrmWelcome &splash, const CommandLine &commandLine)
{
    StartupSequence &startup = main.startup();
    startup.onStatus = [&splash](const QString &text) { splash.setStatus(text); };
    startup.onTrace = [&splash](const QString &line) { splash.addTrace(line); };
    // commandLine is copied into the step because the step runs after this function has returned.
    // Adding it ahead of AddStartupSteps puts the trace on screen before the main window's own
    // steps.
    startup.addStep(QString(), [&splash, commandLine] {
        if (commandLine.showsStartupTrace())
            splash.mCheckStart->show();
    });
    main.AddStartupSteps();
    startup.onFinished = [&splash] { splash.Timer1->start(); };
    // The farm database does not open: the recovery window, the closing message, and the run
    // ends with exit code 1 as soon as the message loop starts.
    main.startupHooks.ConnectionFailed = [&splash] {
        // The splash is hidden first so that it does not cover the recovery window or the message.
        splash.hide();
        if (frmConnection)
            frmConnection->exec();
        prompter().information(ConnectionFailedMessage());
        // An exit() called before exec() has started would be lost, so it is posted through a zero
        // timer and works whether or not the loop is already running.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    };
    main.startupHooks.Stopped = [&splash] {
        splash.hide();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    };
    // A database that cannot be written or is held elsewhere is named; nothing replaces it.
    main.startupHooks.DatabaseUnavailable = [&splash](const QString &problem) {
        splash.hide();
        prompter().error(DatabaseUnavailableMessage(problem));
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    };

    // The database version: an older database ends the run before any housekeeping writes to it.
    DBVersionHooks::EndProgram = [] {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    // Only Older and an exception give false; every other result lets the start-up go on. The
    // exception is shown here and does not leave the hook.
    main.startupHooks.CheckDBVersion = [] {
        try {
            return CheckDBVersion(*dm) != DBVersionCheck::Older;
        } catch (...) {
            HandleApplicationException(std::current_exception());
            return false;
        }
    };
    installPleaseWaitWindow();
    // After a restore the main window shows the restored farm's herds and groups.
    BackupArchiveHooks::AfterRestore = [&main] {
        // The herd list comes first and GroupChange last, after the groups have been refilled and
        // the selection set. FillGroupList is looked up when the restore happens, so the
        // assignment further down still counts.
        main.services().OpenHerdList();
        main.FillGroup();
        if (main.startupHooks.FillGroupList)
            main.startupHooks.FillGroupList();
        main.SetGroup();
        main.GroupChange();
    };

    // A pedigree rebuild suspends the cow datasets' controls of the main window meanwhile.
    HerdRecalc::DisableControls = [&main] { main.services().DisableControls(); };
    HerdRecalc::EnableControls = [&main] { main.services().EnableControls(); };

    // Like the other dialogs opened from the options below, this one lives on the stack: it is
    // made afresh for each use and destroyed once exec() returns, before its parent.
    main.setOptionsAction(OptionsItem::FactoryPricing, [&main] {
        TfrmMilkPrice prices(&main);
        prices.exec();
    });
    // The update scripts beside the program run before the database version is checked; a
    // script that fails is undone, kept for the next start, and its error shown.
    main.startupHooks.RunUpdateFiles = [&main, &splash] {
        UpdateScripts::Hooks hooks;
        hooks.status = [&splash](const QString &text) { splash.setStatus(text); };
        hooks.trace = [&splash](const QString &line) { splash.addTrace(line); };
        hooks.caption = [&main](const QString &caption) { main.setWindowTitle(caption); };
        // The title is kept before any script runs, because the caption hook overwrites it.
        hooks.mainCaption = main.windowTitle();
        hooks.calcVetCheck = [&main] { main.CalcVetCheck(); };
        try {
            UpdateScripts(*dm, dm->importProgress(), hooks).RunUpdateFiles();
        } catch (...) {
            // A script that raises may leave its own caption behind, so the saved title is put
            // back before the error is shown.
            main.setWindowTitle(hooks.mainCaption);
            HandleApplicationException(std::current_exception());
        }
    };
    main.startupHooks.CalcLactTotalsLastTest = [](const QString &herdCode) {
        maintenance::CalcLactTotalsLastTest(*dm, herdCode);
    };
    main.setOptionsAction(OptionsItem::Configuration, [&main] { openConfiguration(main); });
    main.setOptionsAction(OptionsItem::Diary, [&main] {
        TfrmDiary diary(&main);
        diary.exec();
    });
    main.setOptionsAction(OptionsItem::Team, [&main] {
        TfrmStaff staff(*dm, &main);
        staff.exec();
    });
    main.setOptionsAction(OptionsItem::Herds, [&main] {
        TfrmHerdMaintenance herds(*dm, &main);
        herds.exec();
    });
    main.setOptionsAction(OptionsItem::UserStatus, [&main] {
        TfrmUserStatus statuses(*dm, &main);
        statuses.exec();
    });
    main.setOptionsAction(OptionsItem::VetCheck, [&main] {
        TfrmVetCheck reasons(*dm, &main);
        reasons.exec();
    });
    main.setOptionsAction(OptionsItem::EventColours, [&main] {
        TfrmEventColour colours(&main);
        colours.exec();
    });
    main.setOptionsAction(OptionsItem::ColumnEditor, [&main] {
        TfrmColumnEditor editor(&main);
        editor.exec();
    });
    main.setOptionsAction(OptionsItem::AddressBook, [&main] {
        TfrmUploadSettings book(&main);
        book.exec();
    });
    main.setOptionsAction(OptionsItem::CloudBackupSettings, [&main] {
        TfrmSetFTPLocation settings(&main);
        settings.exec();
    });
    main.setOptionsAction(OptionsItem::EmailSetup, [&main] {
        TfrmMailSetup setup(&main);
        setup.exec();
    });

    // The Events page's report lists the event codes of this farm.
    main.startupHooks.SetERepList = [&main] {
        // The cast gives null when the page has not been made or is of another class, and the hook
        // then does nothing. The other page hooks follow the same pattern.
        if (auto *page = qobject_cast<TfraEvent *>(main.FEventFrame))
            page->reportTab->SetERepList();
    };
    // The Herd & Groups page recounts the groups and sets its panel widths at start-up.
    main.startupHooks.FillGroupList = [&main] {
        if (auto *page = qobject_cast<TfraHerd *>(main.FHerdFrame))
            page->FillGroupList();
    };
    main.startupHooks.ApplyLayout = [&main] {
        if (auto *page = qobject_cast<TfraHerd *>(main.FHerdFrame))
            page->ApplyLayout();
    };
    main.onCollectWorkabilities = [] { CollectWorkabilities(); };
    // A backup or restore first closes the group editor, whose fields live in the database.
    BackupArchiveHooks::BeforeArchiveWork = [&main] {
        if (auto *page = qobject_cast<TfraHerd *>(main.FHerdFrame))
            page->CloseGroupsWindow();
    };

    // The close-down's backup archive is the Data Transfer page's, with its data-copy offer.
    CloseDownHooks::BackupFile = [&main] {
        // The page is looked up at close-down, not now; if there is none, the archive is made
        // directly and the page's data-copy offer is skipped.
        if (auto *page = qobject_cast<TfraDataTrans *>(main.FDataTransFrame))
            return page->BackupFile();
        return BackupToChosenFile(*dm, dm->importProgress());
    };

    // The Data Transfer page's operations, the exports' sending, the SQL console and the column
    // editor's update-script commands.
    ExchangeWiring exchange;
    exchange.window = &main;
    // Asked anew on each call, so an operation started later sees the herd selected then, unlike
    // the value fixed once for the configuration dialog.
    exchange.currentHerd = [&main] { return main.services().CurrentHerd(); };
    exchange.endProgram = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
    wireDataTransfer(exchange);
    wireMaintenance(exchange);

    splash.afterSplash.showChangeLog = [&main] { main.ShowChangeLog(); };
    splash.afterSplash.collectWorkabilities = [&main] { main.CollectWorkabilities(); };
    splash.afterSplash.checkLastFerrowickUpload = [&main] {
        if (auto *page = qobject_cast<TfraDataTrans *>(main.FDataTransFrame))
            page->CheckLastFerrowickUpload();
    };
}

// The order of the locals matters: they are destroyed in reverse, so the prompters and the splash
// go before app, and the global pointers to them must be cleared before they go.
int runProgram(int &argc, char **argv)
{
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillowen"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowick"));
    QtPrompter messageBoxes;
    setPrompter(&messageBoxes);
    // The folders are read each time the function is called, so values assigned later in the run
    // are the ones used.
    DialogFolders::setOwnFolders([] { return QStringList{ProgramFolder, DataPath}; });

    const CommandLine commandLine = CommandLine::fromArguments(QCoreApplication::arguments());
    SingleInstance guard(singleInstanceName());
    // A filled result is the exit code to return at once. The prompter is cleared first because
    // messageBoxes dies with this function.
    if (const auto refused = refuseSecondCopy(commandLine, guard)) {
        setPrompter(nullptr);
        return *refused;
    }

    prepareProgramFolder(QCoreApplication::applicationDirPath());
    if (const auto refused = refuseUnreadableSettings()) {
        setPrompter(nullptr);
        return *refused;
    }
    // What belongs to the person, not the farm (the mail settings): the user's own settings folder.
    UserStateFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);

    TfrmWelcome splash;
    frmWelcome = &splash;
    // Wraps messageBoxes and refers to the splash, so it is declared after both. From here on,
    // questions go through it.
    PromptsAboveSplash promptsAboveSplash(messageBoxes, splash);
    setPrompter(&promptsAboveSplash);
    splash.centreOnScreen();
    splash.show();
    splash.repaint();
    // The message loop is not running yet, so pending paint events are handled here; otherwise the
    // splash could stay blank while the windows are created.
    QCoreApplication::processEvents();

    // The page factories must be in place before createAll makes the main window, and frmMain may
    // be dereferenced only after createAll.
    registerPageFrames();
    StartupWindows windows;
    addLongLivedWindows(windows);
    windows.createAll();
    app.setMainWindow(frmMain);
    report::PreviewViewer preview(frmMain);
    report::setReportViewer(&preview);
    wireStartup(*frmMain, splash, commandLine);
    showMainWindowAtStoredPlace(*frmMain);

    // Blocks until the program ends; the value is the one passed to exit(), for example 1 after a
    // failed connection.
    const int exitCode = QCoreApplication::exec();
    // Also when the program ended itself (a restore, a new data folder) without closing the window.
    if (frmMain)
        storeMainWindowPlace(*frmMain);
    // The viewer is cleared while the main window it was given still exists. The windows are then
    // destroyed explicitly while app, splash and prompter are alive, and the prompter goes last so
    // that closing windows can still use it.
    report::setReportViewer(nullptr);
    windows.destroyAll();
    setPrompter(nullptr);
    return exitCode;
}

} // namespace qw
