// The start-up steps of the main window, from proving that the farm database opens to the
// housekeeping that keeps derived herd data current.

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/pending/StartupWork.h"
#include "core/recalc/Recalc.h"
#include "core/settings/DataFolderCheck.h"
#include "core/settings/NumericSettings.h"
#include "core/transactions/Transactions.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/GroupFiles.h"
#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"

#include <QTimer>
#include <QToolButton>

namespace qw {

void TfrmMain::AddStartupSteps()
{
    StartupSequence &s = startup_;
    const QString settings = QStringLiteral("Settings");
    const auto run = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };

    s.addStep(QStringLiteral("Verifying Database Connection"), [this, &s, run] {
        // A data folder that is gone becomes a new farm only when the farmer says so.
        if (ConfirmDataFolder(*dm) == DataFolderDecision::Stop) {
            run(startupHooks.Stopped);
            s.stop();
            return;
        }
        const ConnectionCheck check = VerifyDatabaseConnection(*dm);
        if (check)
            return;
        // Only a damaged database is offered a copy in its place; one that cannot be written or
        // is held elsewhere is named, and the farm stays as it is.
        if (check.outcome == ConnectionCheck::Outcome::Damaged)
            run(startupHooks.ConnectionFailed);
        else if (startupHooks.DatabaseUnavailable)
            startupHooks.DatabaseUnavailable(check.problem);
        s.stop();
    });
    s.addStep(QString(), [this, &s, run] {
        if (UpdateFilesWaiting()) {
            s.status(QStringLiteral("Quillowen Update Found... Updating"));
            run(startupHooks.RunUpdateFiles);
        }
        if (startupHooks.CheckDBVersion && !startupHooks.CheckDBVersion())
            s.stop();
    });
    // The work an earlier run left for this start (core/pending/Work.h).
    s.addStep(QString(), [] { pending::FinishAtStartup(*dm); });
    s.addStep(QStringLiteral("Opening Database"), [this] { services_.OpenHerdList(); });
    s.addStep(QString(), [this, run, settings] {
        run(startupHooks.LoadEventCodeTree);
        SetToolButtonVisible(
            btnHelp, ReadConfig(settings, QStringLiteral("HelpToolButton"), QStringLiteral("Y"))
                         == QLatin1String("Y"));
        SetToolButtonVisible(
            btnDiary, ReadConfig(settings, QStringLiteral("DiaryToolButton"), QStringLiteral("N"))
                          == QLatin1String("Y"));
    });
    // The pages fill the page area; the Herd & Groups page is shown. Each page then sets its
    // controls to their defaults (the calendar grid, selectors, dates, the fertility lists).
    s.addStep(QString(), [this] {
        showFrame(Page::Herd);
        for (PageFrame *page : frames_)
            page->SetDefaults();
        dm->RunSQL(QStringLiteral("DELETE * FROM Fertility"));
    });
    s.addStep(QStringLiteral("Checking User Options"), [&s] {
        LoadUserOptions(*dm, [&s](const QString &line) { s.trace(line); });
        if (const QString wrong = NumericSettingsProblems(); !wrong.isEmpty())
            prompter().warning(wrong);
    });
    s.addStep(QString(), [this, run] {
        run(startupHooks.ApplyLayout);
        LoadEventColours();
        ApplyCowNavMode();
        ApplyHerdbookMode();
        ApplyStartupHerd(services_);
    });
    s.addStep(QString(), [this, &s] {
        services_.FillReports();
        // Each stage of the page defaults is noted as begun and done; no earlier line is
        // written over.
        for (const char *line :
             {"Setting Display..OK", "Receipt Start Date..OK", "Milk Quality Combo..",
              "Milk Quality Combo..OK", "EOS Start Date..", "EOS Start Date..OK"})
            s.trace(QLatin1String(line));
    });
    s.addStep(QStringLiteral("Checking Cow Status Codes"), [] {
        SilentProgress quiet;
        HerdRecalc(*dm, quiet).ResetStatus();
    });
    s.addStep(QStringLiteral("Check No Visible Oestrus"), [] {
        TTransactions::CalcNVO(QString(), NoVisibleOestrusDays, RepeatNoVisibleOestrusDays);
    });
    s.addStep(QStringLiteral("Check Preg Test Due"),
              [] { TTransactions::CalcPregTest(QString(), PregTestDueDays); });
    s.addStep(QStringLiteral("Populating Groups"), [this, run, settings] {
        services_.FillGroup();
        WriteConfig(settings, QStringLiteral("RecalcGroups"), QStringLiteral("N"));
        services_.SetGroup();
        if (services_.hooks.LoadGroupLayout)
            services_.hooks.LoadGroupLayout(services_.CurrentGroup());
        services_.GroupChange();
        // Counting every group of the herd is a quarter of a second on a large farm: the counts
        // follow as soon as the first page shows, which until then shows the last counts.
        QTimer::singleShot(0, this, [this, run] { run(startupHooks.FillGroupList); });
    });
    s.addStep(QString(), [this, run] {
        ClearReproTables(*dm);
        run(startupHooks.SetERepList);
    });
    s.addStep(QStringLiteral("Checking Withheld Cows"), [] {
        RunHousekeepingScript(*dm, QStringLiteral("WHMilk.SQL"), false);
        RunHousekeepingScript(*dm, QStringLiteral("WHMeat.SQL"), false);
    });
    s.addStep(QStringLiteral("Checking Mastitis Counts"),
              [] { RunHousekeepingScript(*dm, QStringLiteral("Mastitis.SQL"), true); });
    s.addStep(QStringLiteral("Updating Lactations From Events"),
              [] { UpdateLactationsFromEvents(*dm); });
    s.addStep(QStringLiteral("Updating Lactations From Cows"),
              [] { UpdateLactationsFromCows(*dm); });
    s.addStep(QStringLiteral("Updating Herd Test Figures"),
              [this] { UpdateHerdTestFigures(*dm, startupHooks.CalcLactTotalsLastTest); });
    s.addStep(QString(), [&s] { s.status(QString()); });
}

} // namespace qw
