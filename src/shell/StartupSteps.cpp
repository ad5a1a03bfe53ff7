#include "shell/StartupSteps.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/settings/NumericSettings.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "shell/LactationChanges.h"
#include "shell/MainServices.h"

#include <QFileInfo>
#include <optional>

namespace qw {

ConnectionCheck VerifyDatabaseConnection(Tdm &dm)
{
    using Outcome = ConnectionCheck::Outcome;
    try {
        dm.OpenDatabase();
        dm.qTemp.close();
        dm.qTemp.setSql(QStringLiteral("SELECT * FROM Herd"));
        dm.qTemp.open();
        dm.qTemp.close();
        return {};
    } catch (const InOutError &e) {
        // A file or folder that cannot be read or written (or made): the farm in it may be
        // sound, and no copy may take its place.
        dm.qTemp.close();
        return {Outcome::Unavailable, e.message()};
    } catch (const Error &e) {
        dm.qTemp.close();
        return {Outcome::Damaged, e.message()};
    } catch (const std::exception &e) {
        dm.qTemp.close();
        return {Outcome::Damaged, QString::fromLocal8Bit(e.what())};
    }
}

QString DatabaseUnavailableMessage(const QString &problem)
{
    return problem + QStringLiteral("\r\rQuillowen will now close.");
}

QString ConnectionFailedMessage()
{
    return QStringLiteral(
        "Quillowen will now close.\r\rPlease restart Quillowen for any changes to take effect.");
}

bool UpdateFilesWaiting()
{
    return QFileInfo::exists(programFile(QStringLiteral("Update.SQL")))
           || QFileInfo::exists(programFile(QStringLiteral("Update.SSQ")));
}

void LoadUserOptions(Tdm &dm, const std::function<void(const QString &)> &trace)
{
    const auto note = [&trace](const char *line) {
        if (trace)
            trace(QLatin1String(line));
    };
    struct Setting {
        const char *key; // a column of Options, or a key of the Settings section
        int *target;
        const char *traceLine;
    };
    const auto readAll = [&](std::initializer_list<Setting> list, bool fromOptions) {
        for (const Setting &s : list) {
            const QString key = QLatin1String(s.key);
            // An unreadable column gives -1; a setting that is no whole number its default.
            *s.target =
                fromOptions
                    ? int(dm.GetSQLInteger(QStringLiteral("SELECT %1 FROM Options").arg(key), key))
                    : SettingNumber(QStringLiteral("Settings"), key);
            note(s.traceLine);
        }
    };

    note("Opening Variables..");
    readAll({{"Gestation", &GestationDays, "Gestation..OK"},
             {"DaysDry", &DryPeriodDays, "DryDays..OK"},
             {"DaysLead", &LeadFeedDays, "LeadDays..OK"}},
            true);
    readAll({{"NVO", &NoVisibleOestrusDays, "NVODays..OK"},
             {"RepeatNVO", &RepeatNoVisibleOestrusDays, "RepeatNVODays..OK"},
             {"PTDue", &PregTestDueDays, "PTDue..OK"}},
            false);
    VetCheckAll =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("VetCheck"), QStringLiteral("N"))
        == QLatin1String("Y");
    note("VetCheck..OK");
    readAll({{"CowNavDisplay", &CowNavMode, "NavIndex..OK"},
             {"HerdbookDisplay", &HerdbookMode, "HerdbookIndex..OK"},
             {"EventCowSelect", &EventCowLookupMode, "EventCowSelect..OK"},
             {"YearlingAge", &YearlingAgeMonths, "YearlingAge..OK"},
             {"HeiferAge", &HeiferAgeMonths, "HeiferAge..OK"},
             {"DryAge", &DryAgeMonths, "DryAge..OK"}},
            false);
    note("Opening Variables..OK");
    note("Setting Display..");
    // No transfer is under way at start-up, whatever an earlier run left.
    InternetState.clear();
}

void LoadEventColours()
{
    const IniDocument colours =
        IniFile(programFile(QStringLiteral("Settings/EventColours.Ini"))).document();
    for (int i = 1; i <= int(EventColourTable.size()); ++i) {
        const QString key = QString::number(i);
        EventColourPair &pair = eventColours(i);
        pair.text = colours.value(QStringLiteral("FG"), key).value_or(QStringLiteral("clBlack"));
        pair.background =
            colours.value(QStringLiteral("BG"), key).value_or(QStringLiteral("clWhite"));
    }
}

void ApplyStartupHerd(MainServices &services)
{
    const QString herd =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("StartupHerd"), QString());
    if (!herd.isEmpty())
        services.SetHerd(herd);
}

void ClearReproTables(Tdm &dm)
{
    for (const char *table : {"ReproHerd", "ReproStaff", "ReproBull", "ReproStats"})
        dm.RunSQL(QStringLiteral("DELETE * FROM ") + QLatin1String(table));
}

void RunHousekeepingScript(Tdm &dm, const QString &script, bool byLine)
{
    const QString path = programFile(QStringLiteral("Settings/") + script);
    if (!QFileInfo::exists(path))
        return;
    if (byLine)
        dm.RunFileSQLByLine(path, false, QString());
    else
        dm.RunFileSQL(path);
}

namespace {

bool anyLactationChanges(db::Database &db)
{
    try {
        return db.prepare(QStringLiteral("SELECT 1 FROM LactationChanges LIMIT 1")).step();
    } catch (const DatabaseError &) {
        // Unreadable: the statements find out for themselves.
        return true;
    }
}

} // namespace

void UpdateLactationsFromEvents(Tdm &dm)
{
    // Only the cows whose calvings or lactations changed since the last start need the work;
    // when the changes could not be followed (a farm from before that, a table rebuilt), all.
    std::optional<db::Transaction> work;
    try {
        work.emplace(dm.db);
    } catch (const Error &e) {
        dm.swallowed.note(e.message());
    }
    bool onlyChanged = false;
    try {
        onlyChanged = WatchLactationChanges(dm.db);
    } catch (const Error &e) {
        dm.swallowed.note(e.message());
    }
    // Nothing changed since the last start (most starts): each statement below would look
    // through every calving of the farm for cows of an empty list.
    if (onlyChanged && !anyLactationChanges(dm.db)) {
        if (work) {
            try {
                work->commit();
            } catch (const Error &e) {
                dm.swallowed.note(e.message());
            }
        }
        return;
    }
    const QString changedCows =
        onlyChanged
            ? QStringLiteral(" AND (Event.NationalID IN (SELECT NationalID FROM LactationChanges))")
            : QString();
    // The calving codes as a range (every code beginning with C), which the index on the event
    // code serves; the first start on a farm reads two million events less.
    // DISTINCT: two calving events of one cow on one day (an induced calving also entered as
    // aborted) make one lactation; without it the key refused the whole statement, every cow's.
    bool done = dm.RunSQL(
        QStringLiteral(
            "INSERT INTO Lactation ( NationalID, CalvingDate, CalvingCode ) SELECT DISTINCT Event.NationalID, "
            "Event.EventDate, 0 FROM Event WHERE (Event.Event >= \"C\" AND Event.Event < \"D\") AND (Event.EventDate "
            "Not In (SELECT CalvingDate FROM Lactation WHERE Lactation.NationalID = "
            "Event.NationalID))")
        + changedCows);
    for (const auto &[code, event] : {std::pair{"1", "CI"}, std::pair{"2", "CA"}})
        done = dm.RunSQL(
                   QStringLiteral(
                       "UPDATE Event INNER JOIN Lactation ON (Event.EventDate = "
                       "Lactation.CalvingDate) AND (Event.NationalID = Lactation.NationalID) SET "
                       "Lactation.CalvingCode = \"%1\" WHERE (Lactation.CalvingCode<>\"%1\") AND "
                       "(Event.Event=\"%2\")")
                       .arg(QLatin1String(code), QLatin1String(event))
                   + changedCows)
               && done;
    done =
        dm.RunSQL(
            QStringLiteral(
                "UPDATE Event INNER JOIN Lactation ON (Event.CalvingDate = Lactation.CalvingDate) AND "
                "(Event.NationalID = Lactation.NationalID) SET Lactation.TerminationDate = "
                "Event.EventDate, Lactation.TerminationCode = Event.Event WHERE Lactation.TerminationDate "
                "Is Null")
            + changedCows)
        && done;
    // What failed is tried again at the next start: the list is kept, or after the work for
    // every cow, the triggers are dropped so that the next start does it all again.
    if (done && dm.db.hasTable(QStringLiteral("LactationChanges")))
        dm.RunSQL(QStringLiteral("DELETE FROM LactationChanges"));
    else if (!done && !onlyChanged)
        try {
            ForgetLactationChanges(dm.db);
        } catch (const Error &e) {
            dm.swallowed.note(e.message());
        }
    if (work) {
        try {
            work->commit();
        } catch (const Error &e) {
            dm.swallowed.note(e.message());
        }
    }
}

void UpdateLactationsFromCows(Tdm &dm)
{
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Lactation ( NationalID, CalvingDate, CalvingCode ) SELECT Cow.NationalID, "
        "Cow.CalvingDate, 0 FROM Cow LEFT JOIN Lactation ON (Cow.CalvingDate = "
        "Lactation.CalvingDate) AND (Cow.NationalID = Lactation.NationalID) WHERE "
        "(Cow.CalvingDate Is Not Null) AND (Cow.DryOffDate Is Null) AND (Cow.TerminationDate Is "
        "Null) AND (Lactation.NationalID Is Null)"));
}

void UpdateHerdTestFigures(Tdm &dm,
                           const std::function<void(const QString &herdCode)> &calcLactTotals)
{
    if (!calcLactTotals)
        return;
    db::Dataset &herds = dm.qTempStartup;
    herds.close();
    herds.setSql(QStringLiteral(
        "SELECT DISTINCT Cow.HerdCode FROM TestDay INNER JOIN Cow ON TestDay.NationalID = "
        "Cow.NationalID WHERE (TestDay.FarmTest = True) AND (TestDay.Altered Is Null)"));
    herds.open();
    QStringList codes;
    for (int row = 0; row < herds.recordCount(); ++row)
        codes << herds.textOf(row, 0);
    herds.close();
    try {
        for (const QString &code : codes)
            calcLactTotals(code);
    } catch (const InvalidInput &e) {
        // A setting the totals need cannot be used (each herd's totals stop before they change
        // anything): the tests stay unmarked, and a start after it is corrected works them out.
        prompter().warning(
            QStringLiteral("The lactation totals of the farm's own tests were not worked "
                           "out; they will be at the next start.\r\r")
            + e.message());
        return;
    }
    dm.RunSQL(QStringLiteral("UPDATE TestDay SET Altered = Now() WHERE Altered Is Null"));
}

} // namespace qw
