/*
 * Builds the SQL of a page's list and runs it for the screen or the printer. lines() puts the
 * statement together from display, the two filters and the page's parts; open() gives it to a
 * dataset, while print() runs it through fillReport() into table Report, for which lines() must
 * have been called with createReport set. The sort is not kept in the object: titleClicked()
 * stores it under the report's name, and the later steps read it from there.
 */
#include "shell/ListReport.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/FilterSQL.h"
#include "shell/GroupFiles.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <QRegularExpression>

#include <algorithm>

namespace qw {

namespace {

// The word must end there: "WHERE (A)" and "where(A)" begin with WHERE, but "ANDROID = 1" does not
// begin with AND.
bool beginsWith(const QString &line, QLatin1String word)
{
    const QString t = line.trimmed();
    return t.startsWith(word, Qt::CaseInsensitive)
           && (t.size() == word.size() || !t.at(word.size()).isLetterOrNumber());
}

QString filterText(const ListFilter &filter)
{
    QString text = QStringLiteral("   Filter: ") + filter.field + QLatin1Char(' ')
                   + FilterOperatorCaptions().value(filter.op) + QLatin1Char(' ') + filter.start;
    if (!filter.end.isEmpty())
        text += QStringLiteral(" And ") + filter.end;
    return text;
}

} // namespace

namespace {

const QRegularExpression &displayPattern()
{
    // At most nine digits, so the number stays within a 32-bit integer; the second capture is "%"
    // or empty.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*(%?)\\s*$"));
    return pattern;
}

} // namespace

bool ValidDisplay(const QString &display)
{
    return display.trimmed().isEmpty() || displayPattern().match(display).hasMatch();
}

QString DisplayRefusedMessage()
{
    return QStringLiteral("Display takes a number of rows, such as 10, or a share of them, such "
                          "as 10%.");
}

QString DisplayTop(const QString &display)
{
    if (display.trimmed().isEmpty())
        return QStringLiteral("SELECT");
    const QRegularExpressionMatch m = displayPattern().match(display);
    if (!m.hasMatch())
        throw InvalidInput(DisplayRefusedMessage());
    // The captured digits are used, not the text as typed: " 10 % " becomes "SELECT TOP 10
    // PERCENT".
    QString top = QStringLiteral("SELECT TOP ") + m.captured(1);
    if (!m.captured(2).isEmpty())
        top += QStringLiteral(" PERCENT");
    return top;
}

QString ListNotMadeMessage(const QString &reason)
{
    QString text = QStringLiteral("The list could not be made. The group, a filter or the "
                                  "Display box holds something it cannot use.");
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\r\r(") + reason.trimmed() + QLatin1Char(')');
    return text;
}

QStringList LoadFilterFields(const QString &folder, const QString &reportName)
{
    QStringList fields;
    for (const auto &[section, selected] : ColumnChoices(folder, reportName))
        fields << section;
    std::sort(fields.begin(), fields.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return fields;
}

const QStringList &FilterOperatorCaptions()
{
    static const QStringList captions{QStringLiteral("Is Equal To"),
                                      QStringLiteral("Is Greater Than"),
                                      QStringLiteral("Is Greater Or Equal To"),
                                      QStringLiteral("Is Less Than"),
                                      QStringLiteral("Is Less Or Equal To"),
                                      QStringLiteral("Is Between")};
    return captions;
}

ListReport::ListReport(QString folder, QString reportName)
    : folder_(std::move(folder)),
      reportName_(std::move(reportName))
{
}

QStringList ListReport::lines(const ListParts &parts, const QString &group, bool createReport) const
{
    QStringList out{DisplayTop(display)};
    out << parts.fields;
    if (createReport)
        out << QStringLiteral("INTO Report");
    out << parts.from;

    // Conditions are gathered first so that the WHERE can be settled once all are known. The
    // group's line begins with WHERE, so it has to stand before the AND lines.
    QStringList conditions;
    if (parts.byGroup && !group.isEmpty()) {
        const QString groupLines = GroupSQL(group);
        if (!groupLines.isEmpty())
            conditions << groupLines;
    }
    conditions << parts.conditions;
    for (const ListFilter *filter : {&filter1, &filter2}) {
        if (filter->isSet())
            conditions << FilterSQL(folder_, reportName_, filter->field, filter->op, filter->start,
                                    filter->end);
    }
    // Nothing equals Null in SQL, so an empty herd gives no rows rather than the cows of every
    // herd.
    if (!parts.herdField.isEmpty())
        conditions << QStringLiteral("AND (%1 = %2)")
                          .arg(parts.herdField, parts.herd.isEmpty() ? QStringLiteral("Null")
                                                                     : QuoteSQL(parts.herd));
    // Without a group the page's first condition opens the WHERE clause.
    const bool hasWhere = std::any_of(conditions.begin(), conditions.end(), [](const QString &c) {
        return beginsWith(c, QLatin1String("WHERE"));
    });
    if (!hasWhere && !conditions.isEmpty()) {
        // "AND (HerdCode = 'X')" loses its first three letters and becomes "WHERE (HerdCode =
        // 'X')"; a line without AND gets WHERE put before it.
        QString &first = conditions.first();
        const QString t = first.trimmed();
        if (beginsWith(t, QLatin1String("AND")))
            first = QStringLiteral("WHERE") + t.mid(3);
        else
            first = QStringLiteral("WHERE ") + t;
    }
    out << conditions;

    // A plain list on screen is put in order by SortQuery in open() and needs no ORDER BY here.
    if (createReport || !display.trimmed().isEmpty()) {
        const QString orderBy = OrderByLine(folder_, reportName_);
        if (!orderBy.isEmpty())
            out << orderBy;
    }
    return out;
}

void ListReport::open(db::Dataset &list, const QStringList &lines) const
{
    list.close();
    // The former list's sort is cleared first, since its columns may not be in the new statement.
    list.setIndexFieldNames(QString());
    list.setSql(lines);
    try {
        list.open();
    } catch (const DatabaseError &e) {
        list.close();
        // The database's reason without the statement it quotes.
        QString reason = e.message();
        const QString statement = list.sql();
        // The quoted statement is found by " [" and its first twelve characters, "SELECT TOP 1"
        // for a top 10 list; when it is not found, only the cut to 200 characters applies.
        const qsizetype quoted = reason.indexOf(QStringLiteral(" [") + statement.left(12));
        if (quoted >= 0)
            reason.truncate(quoted);
        throw DatabaseError(ListNotMadeMessage(reason.left(200)));
    }
    SortQuery(list, folder_, reportName_);
}

bool ListReport::fillReport(const QStringList &lines) const
{
    {
        // INTO Report creates the table, so an old one has to go first. The braces end the
        // allowance for a failure before the list itself runs.
        SwallowedFailures::Expected absent(dm->swallowed);
        dm->RunSQL(QStringLiteral("DROP TABLE Report"));
    }
    return dm->RunSQL(lines.join(QLatin1Char(' ')));
}

void ListReport::print(int layout, const QStringList &lines, const QString &title,
                       const QString &group) const
{
    if (!fillReport(lines))
        throw DatabaseError(
            QStringLiteral("The list \"%1\" could not be made ready for printing.").arg(title));
    PrintGridReport(layout, folder_, reportName_, title, subtitle(group));
}

bool ListReport::titleClicked(const QString &field, bool descending, db::Dataset &list) const
{
    // Stored first, because SortQuery works from the stored order. With a top count the order
    // decides which rows are in the list, so sorting those in hand is not enough.
    SaveGridSort(folder_, reportName_, field, descending, secondSort, QStringLiteral("ASC"));
    if (!display.trimmed().isEmpty())
        return true;
    SortQuery(list, folder_, reportName_);
    return false;
}

QString ListReport::subtitle(const QString &group) const
{
    QString text = group;
    for (const ListFilter *filter : {&filter1, &filter2}) {
        if (filter->isSet())
            text += filterText(*filter);
    }
    const QString sort1 = ReadReportSetting(folder_, reportName_, QStringLiteral("Settings"),
                                            QStringLiteral("Sort1"));
    const bool ascending = ReadReportSetting(folder_, reportName_, QStringLiteral("Settings"),
                                             QStringLiteral("SortOrder1"))
                           == QLatin1String("ASC");
    // A count on an ascending order takes the lowest rows: 10 with Milk ascending reads "Display
    // Bottom 10 Milk", descending "Display Top 10 Milk".
    if (!display.trimmed().isEmpty())
        text +=
            (ascending ? QStringLiteral("   Display Bottom ") : QStringLiteral("   Display Top "))
            + display.trimmed() + QLatin1Char(' ') + sort1;
    else
        text += QStringLiteral("   Order: ") + sort1
                + (ascending ? QStringLiteral(" Ascending") : QStringLiteral(" Descending"));
    return text;
}

} // namespace qw
