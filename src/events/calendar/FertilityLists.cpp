/*
 * Works in two stages that meet in the table Fertility. Generate picks the herd's candidates,
 * reads their events and lactations into memory, works out earlier calvings, services and a
 * fertility figure for them, and writes the results back in one commit. The listing side then
 * builds a SELECT over Cow and Fertility, opened for the screen or run INTO Report for printing.
 * The mating start is used in Generate alone, which stores the days and age; the other criteria
 * act when listing, so a change to them needs just DisplayList. criteria.lowFertility picks the
 * statement, report definition and title.
 */
#include "events/calendar/FertilityLists.h"

#include "core/AtomicAction.h"
#include "core/CalcFields.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "events/calendar/CalendarPorts.h"
#include "events/calendar/CalendarSupport.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <QHash>
#include <cmath>
#include <memory>
#include <optional>

namespace qw {

namespace {

// The upper end is included when the step meets it: numbers(50, 100, 10) gives 50, 60, 70, 80, 90
// and 100. The step must be above zero for the loop to end.
QStringList numbers(int from, int to, int step)
{
    QStringList items;
    for (int n = from; n <= to; n += step)
        items << QString::number(n);
    return items;
}

// The SQL text here writes strings in double quotes, and this turns them into single ones. It
// works on the whole line, so a value already put into the line is changed as well.
QString singleQuoted(QString line)
{
    return line.replace(QLatin1Char('"'), QLatin1Char('\''));
}

using Serial = std::optional<double>;

Serial serialAt(const db::Dataset &rows, int row, int column)
{
    return calc::serialOf(rows.value(row, column));
}

QVariant orNull(const Serial &s)
{
    return s ? QVariant(*s) : QVariant();
}
// Zero is stored as Null, so a season without counted services has no figure in the table, and the
// list conditions have to allow for Null themselves.
QVariant orNull(int n)
{
    return n > 0 ? QVariant(n) : QVariant();
}
QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// One candidate as the steps work her out.
struct Candidate {
    // Generate fills the first three members by position, so their order must match its
    // initializer; the rest are filled by the steps.
    QString id;
    Serial lastCalving;
    Serial dateOfBirth;
    // When this stays empty, the calving before it stays empty too, because that search takes this
    // date as its upper bound.
    Serial prevCalving{};
    QString prevCode{};
    Serial prev2Calving{};
    QString prev2Code{};
    int lastMatings = 0;
    int prevMatings = 0;
    bool treated = false;
};

// The date is a serial day number, and the code stays empty when the statement has just two
// columns.
struct Dated {
    double date;
    QString code;
};

// The rows of a statement grouped by the first column (a national ID): a date and a code each.
QHash<QString, QList<Dated>> byCow(const QString &jetSql)
{
    // Rows without a date are left out, and a cow without rows gets no entry; callers read with
    // value(), which then gives an empty list. The statements have no ORDER BY, which is why
    // latestBefore scans a cow's whole list.
    auto query = dm->NewQuery();
    query->setSql(jetSql);
    query->open();
    QHash<QString, QList<Dated>> out;
    for (int row = 0; row < query->recordCount(); ++row) {
        const Serial date = serialAt(*query, row, 1);
        if (date)
            out[query->value(row, 0).toString()] << Dated{
                *date, query->fieldCount() > 2 ? query->value(row, 2).toString() : QString()};
    }
    return out;
}

// The latest date before a bound, and its code; nothing when none.
std::optional<Dated> latestBefore(const QList<Dated> &rows, double bound)
{
    // The comparison is strict, so the calving that serves as the bound does not find itself. Of
    // several rows with the same date, the first one read is kept.
    std::optional<Dated> best;
    for (const Dated &d : rows)
        if (d.date < bound && (!best || d.date > best->date))
            best = d;
    return best;
}

// Both ends are left out. Without an earlier calving there is no lower limit, so everything before
// the later one counts, as for a cow with a single known calving.
int countBetween(const QList<Dated> &rows, const Serial &after, double before)
{
    int n = 0;
    for (const Dated &d : rows)
        if (d.date < before && (!after || d.date > *after))
            ++n;
    return n;
}

// Whole days are compared, so a time of day in either value does not matter. Rows with an empty
// code are passed over, and another row of the same day can still supply one.
QString codeOn(const QList<Dated> &rows, double date, QString (*letter)(const QString &))
{
    for (const Dated &d : rows)
        if (std::floor(d.date) == std::floor(date) && !d.code.isEmpty())
            return letter(d.code);
    return {};
}

} // namespace

// The start-up values in FertilityCriteria all occur in these lists, for example 40 days here and
// age 3 to 8 below; a changed range should still contain its default.
QStringList FertilityChoices::minDays()
{
    return numbers(40, 75, 5);
}
QStringList FertilityChoices::ages()
{
    return numbers(2, 12, 1);
}
QStringList FertilityChoices::seasonMatings()
{
    return numbers(0, 3, 1);
}
QStringList FertilityChoices::fertility()
{
    return numbers(50, 100, 10);
}
QStringList FertilityChoices::lowMatings()
{
    return numbers(0, 10, 1);
}
QStringList FertilityChoices::lowFertility()
{
    return numbers(10, 50, 10);
}

// "CE" gives "N" and "ci " gives "I", the letter the induced filter looks for. A code of one
// letter gives that letter, and an empty code stays empty.
QString EventCalvingLetter(const QString &eventCode)
{
    const QString letter = eventCode.trimmed().right(1).toUpper();
    if (letter == QLatin1String("E") || letter == QLatin1String("H") || letter == QLatin1String("M")
        || letter == QLatin1String("S"))
        return QStringLiteral("N");
    return letter;
}

// Brings a lactation's digits to the same letters as the events, so that the induced filter can
// test both sources for "I". Other codes pass through unchanged apart from outer blanks.
QString LactationCalvingLetter(const QString &lactationCode)
{
    const QString code = lactationCode.trimmed();
    if (code == QLatin1String("0") || code == QLatin1String("3"))
        return QStringLiteral("N");
    if (code == QLatin1String("1"))
        return QStringLiteral("I");
    if (code == QLatin1String("2"))
        return QStringLiteral("A");
    return code;
}

FertilityLists::FertilityLists(CalendarView &view, PageHost &host) : view_(view), host_(host) {}

// A fresh FertilityCriteria has a null mating start, with which Generate would return at once, so
// today is put in.
void FertilityLists::SetDefaults()
{
    criteria = FertilityCriteria{};
    criteria.matingStart = clock().today();
}

QString FertilityLists::Title() const
{
    return criteria.lowFertility ? QStringLiteral("Low Fertiltiy Report")
                                 : QStringLiteral("Sexed Semen Candidates Report");
}

void FertilityLists::Generate()
{
    if (!criteria.matingStart.isValid())
        return;
    RequireCalendarPicture();
    const CalendarRun run(view_, QStringLiteral("Selecting Candidates."), 1);
    Progress &progress = run.progress();
    // The open list reads from Fertility, so it is closed before the table is emptied and comes
    // back through DisplayList at the end.
    qFertility.close();

    // The delete, the insert and the updates belong to one action, committed after the last step,
    // so an exception on the way leaves before the commit.
    AtomicAction action;
    dm->RunSQL(QStringLiteral("DELETE * FROM Fertility"));
    dm->RunSQL(QStringLiteral(
                   "INSERT INTO Fertility ( NationalID, LastCalving, LastCalvingCode ) SELECT "
                   "Cow.NationalID, Cow.CalvingDate, Cow.CalvingCode FROM Cow WHERE (Cow.Status = "
                   "'In Milk') AND (Cow.LastMatingSireID Is Null) AND (Cow.Matings = 0) AND "
                   "(Herdcode = %1)")
                   .arg(QuoteSQL(host_.CurrentHerd())));
    progress.step();

    // The candidates are read back from the new rows, so the cows worked on in memory are those
    // the final UPDATE finds by NationalID. The join adds the birth date, which Fertility does not
    // take from the INSERT.
    QList<Candidate> candidates;
    {
        auto query = dm->NewQuery();
        query->setSql(QStringLiteral(
            "SELECT Fertility.NationalID, Fertility.LastCalving, Cow.DateOfBirth FROM "
            "Fertility INNER JOIN Cow ON Fertility.NationalID = Cow.NationalID"));
        query->open();
        for (int row = 0; row < query->recordCount(); ++row)
            candidates << Candidate{query->value(row, 0).toString(), serialAt(*query, row, 1),
                                    serialAt(*query, row, 2)};
    }
    // Joining to Fertility limits the four queries below to the candidates, so they must come
    // after the INSERT has filled it.
    const QString join =
        QStringLiteral(" INNER JOIN Fertility ON %1.NationalID = Fertility.NationalID");
    const auto calvings = byCow(
        QStringLiteral("SELECT Event.NationalID, Event.EventDate, Event.Event FROM Event")
        + join.arg(QStringLiteral("Event")) + QStringLiteral(" WHERE Left(Event.Event,1)='C'"));
    const auto lactations =
        byCow(QStringLiteral("SELECT Lactation.NationalID, Lactation.CalvingDate, "
                             "Lactation.CalvingCode FROM Lactation")
              + join.arg(QStringLiteral("Lactation")));
    const auto matings = byCow(QStringLiteral("SELECT Event.NationalID, Event.EventDate FROM Event")
                               + join.arg(QStringLiteral("Event"))
                               + QStringLiteral(" WHERE Left(Event.Event,1)='M'"));
    // A cow without a last calving date matches nothing here, since a comparison with Null is not
    // true, and so counts as untreated.
    const auto treatments =
        byCow(QStringLiteral("SELECT Event.NationalID, Event.EventDate FROM Event")
              + join.arg(QStringLiteral("Event"))
              + QStringLiteral(" WHERE (Event.DrugID Is Not Null) AND (Event.Event <> 'TH') "
                               "AND (Event.EventDate >= Fertility.LastCalving)"));

    // Each step works through every candidate, behind its own status and gauge.
    auto step = [&](const char *status, const std::function<void(Candidate &)> &work) {
        progress.setStatus(QLatin1String(status));
        progress.setPosition(0);
        progress.setMaximum(int(candidates.size()));
        for (Candidate &c : candidates) {
            work(c);
            progress.step();
        }
    };
    // No bound gives no result, so a missing calving date carries through the later searches
    // instead of matching some unrelated calving.
    auto earlier = [](const QList<Dated> &rows, const Serial &bound) -> Serial {
        if (!bound)
            return std::nullopt;
        const auto found = latestBefore(rows, *bound);
        return found ? Serial(found->date) : std::nullopt;
    };
    // The order of these steps matters: events come first, lactations fill what is still empty,
    // and the result bounds the search one calving further back. With calvings on days 300, 660
    // and 1020, and 1020 as the last one, prevCalving becomes 660 and prev2Calving 300.
    step("Getting Last Calving Dates From Events",
         [&](Candidate &c) { c.prevCalving = earlier(calvings.value(c.id), c.lastCalving); });
    step("Getting Last Calving Dates From Lactation", [&](Candidate &c) {
        if (!c.prevCalving)
            c.prevCalving = earlier(lactations.value(c.id), c.lastCalving);
    });
    step("Getting Previous Calving Dates From Events",
         [&](Candidate &c) { c.prev2Calving = earlier(calvings.value(c.id), c.prevCalving); });
    step("Getting Previous Calving Dates From Lactation", [&](Candidate &c) {
        if (!c.prev2Calving)
            c.prev2Calving = earlier(lactations.value(c.id), c.prevCalving);
    });
    step("Getting Calving Codes", [&](Candidate &c) {
        // Pairs a date with the place for its code, so both calvings take the same path: the
        // event's code first, the lactation's when the event gives none.
        for (auto [date, code] :
             {std::pair{c.prevCalving, &c.prevCode}, std::pair{c.prev2Calving, &c.prev2Code}}) {
            if (!date)
                continue;
            *code = codeOn(calvings.value(c.id), *date, EventCalvingLetter);
            if (code->isEmpty())
                *code = codeOn(lactations.value(c.id), *date, LactationCalvingLetter);
        }
    });
    // Counts the services that came before the last calving and after the one before it. With
    // calvings on days 300, 660 and 1020 and services on days 380, 740 and 761, lastMatings is 2
    // and, in the next step, prevMatings is 1.
    step("Calculating Last Mating Totals", [&](Candidate &c) {
        if (c.lastCalving)
            c.lastMatings = countBetween(matings.value(c.id), c.prevCalving, *c.lastCalving);
    });
    step("Calculating Previous Mating Totals", [&](Candidate &c) {
        if (c.prevCalving)
            c.prevMatings = countBetween(matings.value(c.id), c.prev2Calving, *c.prevCalving);
    });
    step("Checking Treatments",
         [&](Candidate &c) { c.treated = !treatments.value(c.id).isEmpty(); });

    const double matingStart = toSerial(criteria.matingStart);
    step("Saving Fertility Figures", [&](Candidate &c) {
        // Calvings per service as a whole percentage: 2 and 1 services give 2 / 3 * 100, rounded
        // to 67. With one season counted, that season alone is used, so 3 services give 33.
        // Without services the figure stays Null, which also avoids a division by zero.
        QVariant percent;
        if (c.lastMatings > 0 && c.prevMatings > 0)
            percent = calc::roundHalfEven(2.0 / (c.lastMatings + c.prevMatings) * 100);
        else if (c.lastMatings > 0)
            percent = calc::roundHalfEven(1.0 / c.lastMatings * 100);
        else if (c.prevMatings > 0)
            percent = calc::roundHalfEven(1.0 / c.prevMatings * 100);
        // Negative when the last calving lies after the planned mating start; such a cow then
        // fails the lists' minimum of days.
        QVariant days;
        if (c.lastCalving)
            days = qint64(calc::roundHalfEven(matingStart - *c.lastCalving));
        // Age in full years by calendar months, without looking at the day. Born in August 2020
        // with a mating start in June 2023 gives 36 + 6 - 8 = 34 months, so age 2.
        QVariant age;
        if (c.dateOfBirth) {
            const QDate born = dateFromSerial(*c.dateOfBirth);
            const int months = (criteria.matingStart.year() - born.year()) * 12
                               + criteria.matingStart.month() - born.month();
            age = int(std::floor(months / 12.0));
        }
        // The values are matched to the question marks by position, so columns and list must
        // change together, with the NationalID last. Treated is written as -1 because that is how
        // Jet stores True.
        dm->RunSQLParams(
            QStringLiteral(
                "UPDATE Fertility SET PrevCalving = ?, PrevCalvingCode = ?, Prev2Calving = ?, "
                "Prev2CalvingCode = ?, LastMatings = ?, PrevMatings = ?, "
                "FertilityPercent = ?, Treated = ?, DaysAtMSD = ?, AgeAtMSD = ? "
                "WHERE NationalID = ?"),
            {orNull(c.prevCalving), orNull(c.prevCode), orNull(c.prev2Calving), orNull(c.prev2Code),
             orNull(c.lastMatings), orNull(c.prevMatings), percent, c.treated ? -1 : 0, days, age,
             c.id});
    });
    action.commit();
    progress.hide();
    DisplayList();
}

QStringList FertilityLists::fields(bool createReport) const
{
    // The Cow columns are read as they stand when the list runs, while the Fertility figures date
    // from the last Generate.
    QStringList lines{
        QStringLiteral(
            "SELECT Cow.*, IIF(Cow.LastMatingDate IS NOT Null,Cow.LastMatingDate + 21, Null) AS NextCycleDue,"),
        QStringLiteral(
            "Fertility.AgeAtMSD, Fertility.DaysAtMSD, Fertility.LastMatings, Fertility.PrevCalving, "
            "Fertility.PrevCalvingCode, Fertility.PrevMatings, Fertility.Prev2Calving, "
            "Fertility.Prev2CalvingCode, Fertility.FertilityPercent, Fertility.Treated")};
    // Jet expects INTO between the selected columns and FROM, so the line cannot simply be added
    // at the end.
    if (createReport)
        lines << QStringLiteral("INTO Report");
    lines << QStringLiteral(
        "FROM Cow INNER JOIN Fertility ON Cow.NationalID = Fertility.NationalID");
    return lines;
}

QStringList FertilityLists::finish(QStringList lines, bool createReport)
{
    ListReport &report = criteria.lowFertility ? lowFertility : sexedSemen;
    // The sort line goes into the text just for printing. It is added before the quotes are
    // converted, so any quotes in it are converted too.
    if (createReport) {
        const QString orderBy = OrderByLine(report.folder(), report.reportName());
        if (!orderBy.isEmpty())
            lines << orderBy;
    }
    for (QString &line : lines)
        line = singleQuoted(line);
    if (!createReport) {
        report.open(qFertility, lines);
    }
    return lines;
}

QStringList FertilityLists::SetFertilitySQL(bool createReport)
{
    // The limits are inclusive: with the defaults, 2 and 2 services give 50 percent and still
    // pass. A Null in a compared column drops the cow, so one without counted services in her last
    // season is not listed; a Null previous season is let through explicitly.
    const FertilityCriteria &c = criteria;
    QStringList lines = fields(createReport);
    lines
        << QStringLiteral("WHERE (DaysAtMSD >= %1)").arg(c.minDays)
        << QStringLiteral("AND (AgeAtMSD >= %1)").arg(c.minAge)
        << QStringLiteral("AND (AgeAtMSD <= %1)").arg(c.maxAge)
        << QStringLiteral("AND (LastMatings <= %1)").arg(c.maxLastSeason)
        << QStringLiteral("AND ((PrevMatings <= %1) or (PrevMatings Is Null))").arg(c.maxPrevSeason)
        << QStringLiteral("AND (FertilityPercent >= %1)").arg(c.minFertility);
    // The Is Null branches keep cows without a calving code, which the <> test alone would drop.
    if (c.excludeInduced)
        lines << QStringLiteral(
            "AND ((Fertility.LastCalvingCode<>\"I\") Or (Fertility.LastCalvingCode Is Null)) AND "
            "((Fertility.PrevCalvingCode<>\"I\") Or (Fertility.PrevCalvingCode Is Null))");
    if (c.excludeTreated)
        lines << QStringLiteral("AND (Treated = FALSE)");
    return finish(lines, createReport);
}

QStringList FertilityLists::SetFertilityLowSQL(bool createReport)
{
    // The mirror of the other list: services have a minimum and the percentage a maximum. With the
    // defaults, 3 and 3 services give 33 percent and pass the limit of 40. There is no upper age,
    // and the induced and treated boxes have no effect here.
    const FertilityCriteria &c = criteria;
    QStringList lines = fields(createReport);
    lines << QStringLiteral("WHERE (DaysAtMSD >= %1)").arg(c.minDays)
          << QStringLiteral("AND (AgeAtMSD >= %1)").arg(c.lowMinAge)
          << QStringLiteral("AND (LastMatings >= %1)").arg(c.lowMinLast)
          << QStringLiteral("AND ((PrevMatings >= %1) or (PrevMatings Is Null))").arg(c.lowMinPrev)
          << QStringLiteral("AND (FertilityPercent <= %1)").arg(c.lowMaxFertility);
    return finish(lines, createReport);
}

void FertilityLists::DisplayList()
{
    // The busy state is cleared on both paths before an exception goes on, and the view is told to
    // show the list just when the query has opened.
    view_.SetBusy(true);
    try {
        if (criteria.lowFertility)
            SetFertilityLowSQL(false);
        else
            SetFertilitySQL(false);
    } catch (...) {
        view_.SetBusy(false);
        throw;
    }
    view_.SetBusy(false);
    view_.ShowFertilityList();
}

void FertilityLists::Print(int layout)
{
    // The statement is built again from the present criteria and run into table Report, which the
    // print then uses; the list on screen is not reopened.
    const QStringList lines =
        criteria.lowFertility ? SetFertilityLowSQL(true) : SetFertilitySQL(true);
    if (!list().fillReport(lines))
        throw DatabaseError(
            QStringLiteral("The list \"%1\" could not be made ready for printing.").arg(Title()));
    PrintGridReport(layout, list().folder(), list().reportName(), Title(), QString());
}

} // namespace qw
