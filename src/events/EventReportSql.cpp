/*
 * Builds the SQL text of two event lists, returned as lines, and keeps the report's filter in an
 * ini file. The item text, such as "MA  Mating AI", ties the parts together: EventReportItems
 * makes it, the filter file uses it as a key, and the report statement cuts the event code from
 * its start. Ticks therefore survive a write and a read just for items that are spelt the same
 * both times. The functions share no state but the section name and letter tables below.
 */
#include "events/EventReportSql.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "platform/IniDocument.h"

#include <memory>

namespace qw {

namespace {

const QString kEvents = QStringLiteral("Events");
// calfSex and calfFate in the filter are positions in these two arrays, and the filter file stores
// the positions. Reordering a list would change the meaning of saved reports.
const char *const kSexes[] = {"M", "F"};
const char *const kFates[] = {"L", "S", "D"};

} // namespace

// Filters by the first letter of the event code. Ticking just Heat gives (LEFT(Event.Event,1) IN
// ("H","L","S","X")).
QString BuildEventFamilyFilter(const EventFamilies &ticked)
{
    // One entry per Display box, in the order of EventFamilies. Calving brings two letters, so an
    // index here counts boxes, not letters.
    static const std::array<QStringList, 8> letters{
        QStringList{QStringLiteral("C"), QStringLiteral("A")},
        {QStringLiteral("D")},
        {QStringLiteral("F")},
        {QStringLiteral("H")},
        {QStringLiteral("M")},
        {QStringLiteral("P")},
        {QStringLiteral("T")},
        {QStringLiteral("V")}};
    QStringList chosen;
    for (size_t i = 0; i < ticked.size(); ++i)
        if (ticked[i])
            chosen << letters[i];
    // Must come before the shared letters are added, or no tick at all would list just moves,
    // sales and deaths instead of every event.
    if (chosen.isEmpty())
        return {};
    // Moves, sales and deaths belong to every family.
    chosen << QStringLiteral("L") << QStringLiteral("S") << QStringLiteral("X");
    for (QString &letter : chosen)
        letter = QLatin1Char('"') + letter + QLatin1Char('"');
    return QStringLiteral("(LEFT(Event.Event,1) IN (%1))").arg(chosen.join(QLatin1Char(',')));
}

// nationalId is used just with intoReport; otherwise the caller has to set the parameter
// :NationalID before opening the query.
QStringList BuildCowEventsSQL(bool intoReport, const QString &nationalId,
                              const QString &familyFilter)
{
    QStringList lines{
        QStringLiteral("SELECT Event.*, EventCodes.Description, EventCodes.EventNumber, "
                       "DrugStock.ShortName, DrugStock.Measure, Disease.DiseaseName, "
                       "Staff.StaffName")};
    if (intoReport)
        lines << QStringLiteral("INTO Report");
    // Left joins keep an event that has no drug, disease or staff member, or whose code is not in
    // EventCodes. Access needs the nested brackets to join more than two tables.
    lines << QStringLiteral("FROM (((Event LEFT JOIN EventCodes ON Event.Event = EventCodes.Code) "
                            "LEFT JOIN DrugStock ON Event.DrugID = DrugStock.ProductID)")
          << QStringLiteral("LEFT JOIN Disease ON Event.DiseaseID = Disease.DiseaseID) LEFT JOIN "
                            "Staff ON Event.StaffID = Staff.StaffID");
    lines << (intoReport ? QStringLiteral("WHERE (Event.NationalID = %1)").arg(QuoteSQL(nationalId))
                         : QStringLiteral("WHERE Event.NationalID = :NationalID"));
    if (!familyFilter.isEmpty())
        lines << QStringLiteral("AND (") + familyFilter + QLatin1Char(')');
    // Newest first; on one day the event entered last first.
    lines << (intoReport ? QStringLiteral("ORDER BY Event.EventDate DESC")
                         : QStringLiteral("ORDER BY Event.EventDate DESC, Event.ID DESC"));
    return lines;
}

QStringList BuildEventReportSQL(bool intoReport, const EventReportQuery &query)
{
    const EventReportFilter &filter = query.filter;
    // Gestation is named here because ExCalvingDate adds it to the event date; codes that do not
    // begin with M get null there. MilkFree and MilkFreeSession add half a day per session number
    // to the withholding days. Session 2 with 2.5 days gives 1 + 2.5 = 3.5, so the milk is free
    // three days after the event, PM; session 1 gives 3.0, the same day, AM.
    QStringList lines{
        QStringLiteral("SELECT (SELECT Gestation FROM Options) AS Gestation, Cow.NationalID, "
                       "Cow.CowID, Cow.UserID, Cow.Name, Cow.DateOfBirth, Cow.SireBullID, "
                       "Cow.SireName, Cow.DamHerdCode, Cow.DamCowID,"),
        QStringLiteral(
            "Cow.DamName, Cow.CalvingDate, Cow.ConfirmPreg, Event.EventDate, Event.Event, "
            "EventCodes.Description, Event.SireID, Disease.DiseaseName, "
            "DrugStock.ShortName, Event.DrugAmount,"),
        QStringLiteral("DrugStock.Measure, Event.WHMeat, Event.WHMilk, Event.DrugSession, "
                       "Event.StaffID, Staff.StaffName, Event.CalfSex, Event.CalfSize, "
                       "Event.CalfFate, Event.CalfID, Event.CalfID2, Event.Batch,"),
        QStringLiteral("Event.Expiry, Event.Notes, IIf(Left(Event,1)='M',DateDiff('ww',"
                       "Event.EventDate,Now()),Null) AS WeeksInCalf, IIf(Left(Event,1)='M',"
                       "DateDiff('d',Event.EventDate,Now()),Null) AS DaysInCalf,"),
        QStringLiteral("IIf(Left(Event,1)='M',Event.EventDate+Gestation,Null) AS ExCalvingDate, "
                       "IIf(Not IsNull(Event.WHMilk),CDate(Int(Event.EventDate+Event.WHMilk+"
                       "Event.DrugSession/2)),Null) AS MilkFree,"),
        QStringLiteral("Event.EventDate+Event.WHMeat AS MeatFree, IIf(Event.DrugSession=1,'AM',"
                       "IIf(Event.DrugSession=2,'PM',Null)) AS DSession,"),
        QStringLiteral(
            "IIf((Event.DrugSession/2+Event.WHMilk)-Int(Event.DrugSession/2+Event.WHMilk)"
            "=0,'AM',IIf(IsNull(Event.WHMilk),Null,'PM')) AS MilkFreeSession")};
    if (intoReport)
        lines << QStringLiteral("INTO Report");
    // EventCodes is an inner join here, unlike in the cow's list: an event whose code is not in
    // that table is left out of the report.
    lines << QStringLiteral("FROM ((((Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID) "
                            "LEFT JOIN Disease ON Event.DiseaseID = Disease.DiseaseID) INNER JOIN "
                            "EventCodes ON Event.Event = EventCodes.Code)")
          << QStringLiteral("LEFT JOIN DrugStock ON Event.DrugID = DrugStock.ProductID) LEFT JOIN "
                            "Staff ON Event.StaffID = Staff.StaffID");
    // The conditions below begin with AND: a group without conditions still needs a WHERE.
    const QString group = query.groupConditions.trimmed();
    if (group.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
        lines << group;
    else
        lines << QStringLiteral("WHERE (True)")
                     + (group.isEmpty() ? QString() : QLatin1Char(' ') + group);

    // The code is the first three characters without blanks: "MA  Mating AI" gives "MA". A longer
    // code would be cut short.
    QStringList codes;
    for (const QString &item : filter.ticked)
        codes << QuoteSQL(item.left(3).trimmed());
    // A QSet has no fixed order; sorting gives the same statement for the same ticks.
    codes.sort();
    // Nothing equals Null in SQL, so a report with no event ticked lists no rows rather than all
    // of them.
    lines << (codes.isEmpty()
                  ? QStringLiteral("AND Event = Null")
                  : QStringLiteral("AND Event IN (%1)").arg(codes.join(QLatin1Char(','))));
    // drugAll wins over a chosen drug, whose ID then has no effect.
    if (filter.drugAll)
        lines << QStringLiteral("AND Event.DrugID IS NOT NULL");
    else if (filter.drugId > 0)
        lines << QStringLiteral("AND Event.DrugID = %1").arg(filter.drugId);
    if (!filter.sireId.isEmpty())
        lines << QStringLiteral("AND Event.SireID = %1").arg(QuoteSQL(filter.sireId));
    if (filter.diseaseId > 0)
        lines << QStringLiteral("AND Event.DiseaseID = %1").arg(filter.diseaseId);
    // The range test also protects the array index, since a filter file can hold any number. Sex 1
    // gives LIKE '%F%', which finds the letter anywhere in the field.
    if (filter.calfSex >= 0 && filter.calfSex < 2)
        lines << QStringLiteral("AND Event.CalfSex LIKE '%%1%'")
                     .arg(QLatin1String(kSexes[filter.calfSex]));
    if (filter.calfFate >= 0 && filter.calfFate < 3)
        lines << QStringLiteral("AND Event.CalfFate LIKE '%%1%'")
                     .arg(QLatin1String(kFates[filter.calfFate]));
    // Compares with each cow's own calving date and sets the date boxes aside. A cow without a
    // calving date drops out, as a comparison with null is not true.
    if (query.sinceCalving) {
        lines << QStringLiteral("AND (Event.EventDate>=Cow.CalvingDate)");
    } else {
        // Either date may be blank on its own, which leaves that side open; both end days are
        // included.
        if (query.start.isValid())
            lines << QStringLiteral("AND EventDate >= ") + SQLDate(query.start);
        if (query.end.isValid())
            lines << QStringLiteral("AND EventDate <= ") + SQLDate(query.end);
    }
    lines << QStringLiteral("AND (Cow.Herdcode = %1)").arg(QuoteSQL(query.herd));
    if (intoReport && !query.orderSql.isEmpty())
        lines << QStringLiteral("ORDER BY ") + query.orderSql;
    return lines;
}

QStringList EventReportItems()
{
    std::unique_ptr<db::Dataset> codes = dm->NewQuery();
    codes->setSql(QStringLiteral("SELECT Code+'  '+Description AS Item FROM EventCodes"));
    codes->open();
    QStringList items;
    for (codes->first(); !codes->eof(); codes->next())
        items << codes->asString(QStringLiteral("Item"));
    return items;
}

void WriteReportFilter(const QString &path, const QStringList &items,
                       const EventReportFilter &filter)
{
    // Loading first keeps what the file holds besides the keys set below.
    IniDocument doc = IniDocument::load(path);
    // Unticked items are written as 0 so that an earlier 1 does not survive. A ticked text that is
    // not among the items is not written.
    for (const QString &item : items)
        doc.setValue(kEvents, item,
                     filter.ticked.contains(item) ? QStringLiteral("1") : QStringLiteral("0"));
    doc.setValue(kEvents, QStringLiteral("SireID"), filter.sireId);
    doc.setValue(kEvents, QStringLiteral("DrugID"), QString::number(filter.drugId));
    doc.setValue(kEvents, QStringLiteral("DrugAll"),
                 filter.drugAll ? QStringLiteral("1") : QStringLiteral("0"));
    doc.setValue(kEvents, QStringLiteral("DiseaseID"), QString::number(filter.diseaseId));
    doc.setValue(kEvents, QStringLiteral("CalfSex"), QString::number(filter.calfSex));
    doc.setValue(kEvents, QStringLiteral("CalfFate"), QString::number(filter.calfFate));
    QString why;
    if (!doc.save(path, &why))
        throw InOutError(
            QStringLiteral("Cannot write the report filter \"%1\". %2").arg(path, why));
}

// A missing or unreadable number falls back to "none", so an incomplete file still gives a usable
// filter.
EventReportFilter ReadReportFilter(const QString &path, const QStringList &items)
{
    const IniDocument doc = IniDocument::load(path);
    const auto text = [&](const QString &key, const QString &fallback) {
        return doc.value(kEvents, key).value_or(fallback).trimmed();
    };
    const auto number = [&](const QString &key, int fallback) {
        bool ok = false;
        const int value = text(key, QString()).toInt(&ok);
        return ok ? value : fallback;
    };
    EventReportFilter filter;
    for (const QString &item : items)
        if (number(item, 0) != 0)
            filter.ticked.insert(item);
    filter.sireId = text(QStringLiteral("SireID"), QString());
    // A negative ID is turned into 0, which means no drug chosen; the disease is treated alike.
    filter.drugId = std::max(0, number(QStringLiteral("DrugID"), 0));
    filter.drugAll = number(QStringLiteral("DrugAll"), 0) != 0;
    filter.diseaseId = std::max(0, number(QStringLiteral("DiseaseID"), 0));
    // Numbers beyond the known positions are kept as read; BuildEventReportSQL leaves them out of
    // the statement.
    filter.calfSex = number(QStringLiteral("CalfSex"), -1);
    filter.calfFate = number(QStringLiteral("CalfFate"), -1);
    return filter;
}

} // namespace qw
