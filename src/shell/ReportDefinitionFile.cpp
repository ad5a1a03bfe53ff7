/*
 * Moves report definitions between their Ini files and memory, and applies them to grids and
 * queries. Reading goes from the path to an IniDocument and from there to a ReportDefinition; the
 * functions taking a folder and a report name mostly read the file and pass the result to their
 * namesakes that take a definition. The writing functions load the document, change single keys in
 * it and save it whole, so the sections and keys they don't touch go back with it. Nothing is
 * cached between calls, so a change on disk is seen at the next call.
 */
#include "shell/ReportDefinitionFile.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/db/Dataset.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"

namespace qw {
namespace {

const QString kSettings = QStringLiteral("Settings");

// Letter case is ignored here, so a section written "SETTINGS" is not taken for a column.
bool isSettings(const QString &section)
{
    return section.compare(kSettings, Qt::CaseInsensitive) == 0;
}

// Blanks around the number are allowed, so " 12 " reads as 12; "12px" is no whole number and gives
// the fallback, just as a missing key does.
int integer(const IniDocument &doc, const QString &section, const QString &key, int fallback)
{
    const auto text = doc.value(section, key);
    if (!text)
        return fallback;
    bool ok = false;
    const int n = text->trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// The fallback stands in for a missing key only; a key that is present with an empty value stays
// empty.
QString textOf(const IniDocument &doc, const QString &section, const QString &key,
               const QString &fallback = {})
{
    return doc.value(section, key).value_or(fallback);
}

IniDocument load(const QString &folder, const QString &reportName)
{
    return IniDocument::load(ReportDefinitionPath(folder, reportName));
}

// Turns a failed save into an exception, so the functions that write need no result to pass on and
// their callers cannot overlook the failure.
void save(const IniDocument &doc, const QString &folder, const QString &reportName)
{
    const QString path = ReportDefinitionPath(folder, reportName);
    QString error;
    if (!doc.save(path, &error))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path, error));
}

} // namespace

QString ReportDefinitionPath(const QString &folder, const QString &reportName)
{
    return dataFile(folder + QLatin1Char('/') + reportName + QStringLiteral(".Ini"));
}

ReportDefinition ReportDefinitionFromDocument(const IniDocument &doc)
{
    ReportDefinition d;
    d.sort1 = textOf(doc, kSettings, QStringLiteral("Sort1"));
    d.sortOrder1 = textOf(doc, kSettings, QStringLiteral("SortOrder1"));
    d.sort2 = textOf(doc, kSettings, QStringLiteral("Sort2"));
    d.sortOrder2 = textOf(doc, kSettings, QStringLiteral("SortOrder2"));
    d.group = textOf(doc, kSettings, QStringLiteral("Group"));
    d.count = textOf(doc, kSettings, QStringLiteral("Count"));
    for (const QString &section : doc.sections()) {
        if (isSettings(section))
            continue;
        ReportColumn c;
        c.section = section;
        c.position = integer(doc, section, QStringLiteral("Position"), 0);
        c.name = textOf(doc, section, QStringLiteral("Name"), QStringLiteral("ERROR"));
        c.data = textOf(doc, section, QStringLiteral("Data"), QStringLiteral("ERROR"));
        c.width = integer(doc, section, QStringLiteral("Width"), 0);
        c.justify = integer(doc, section, QStringLiteral("Justify"), 0);
        c.mask = textOf(doc, section, QStringLiteral("Mask"));
        // Any whole number except 0 means shown; a text such as "yes" falls back to 0 and means
        // hidden.
        c.selected = integer(doc, section, QStringLiteral("Selected"), 0) != 0;
        c.orderSql = textOf(doc, section, QStringLiteral("OrderSQL"));
        c.groupBy = integer(doc, section, QStringLiteral("GroupBy"), 0) != 0;
        c.expression = textOf(doc, section, QStringLiteral("Expression"));
        c.totalExpression = textOf(doc, section, QStringLiteral("TotalExpression"));
        c.dataType = textOf(doc, section, QStringLiteral("DataType"));
        d.columns << c;
    }
    return d;
}

ReportDefinition ReadReportDefinition(const QString &folder, const QString &reportName)
{
    return ReportDefinitionFromDocument(load(folder, reportName));
}

// Fetches the key directly, without building a definition, so the defaults of the column fields,
// such as "ERROR" for a missing Name, do not apply here.
QString ReadReportSetting(const QString &folder, const QString &reportName, const QString &section,
                          const QString &key)
{
    return IniFile(ReportDefinitionPath(folder, reportName)).readString(section, key);
}

// This and the next five functions read the whole file at each call. A caller that needs several
// answers can read the definition once and use the overloads that take it, which also keeps the
// answers consistent with each other.
QString FindSectionByData(const QString &folder, const QString &reportName,
                          const QString &fieldName)
{
    return FindSectionByData(ReadReportDefinition(folder, reportName), fieldName);
}

void SortSectionsByPosition(const QString &folder, const QString &reportName, QStringList &sections)
{
    SortSectionsByPosition(ReadReportDefinition(folder, reportName), sections);
}

QString GetOrderSQL(const QString &folder, const QString &reportName)
{
    return GetOrderSQL(ReadReportDefinition(folder, reportName));
}

QString OrderByLine(const QString &folder, const QString &reportName)
{
    return OrderByLine(ReadReportDefinition(folder, reportName));
}

QString GetSortIndex(const QString &folder, const QString &reportName)
{
    return GetSortIndex(ReadReportDefinition(folder, reportName));
}

int GetReportWidth(const QString &folder, const QString &reportName)
{
    return GetReportWidth(ReadReportDefinition(folder, reportName));
}

GridLayout GridLayoutOf(const ReportDefinition &definition)
{
    GridLayout layout;
    for (const ReportColumn &c : definition.byPosition()) {
        if (c.selected)
            layout.columns << GridColumn{c.data, c.name, c.width, c.justify, c.mask};
    }
    const QString sort1 = definition.sort1.isEmpty() ? QStringLiteral("CowID") : definition.sort1;
    const QString order =
        definition.sortOrder1.isEmpty() ? QStringLiteral("ASC") : definition.sortOrder1;
    // The search covers hidden columns too, so the sort field may be one that the grid does not
    // show. When no section has the name, sortField stays empty.
    if (const ReportColumn *c = definition.column(sort1))
        layout.sortField = c->data;
    layout.sortDescending = order != QLatin1String("ASC");
    return layout;
}

void SaveGridLayout(const QString &folder, const QString &reportName,
                    const QList<ShownColumn> &shown)
{
    IniDocument doc = load(folder, reportName);
    const ReportDefinition definition = ReportDefinitionFromDocument(doc);
    const qsizetype n = definition.columns.size();

    // The new positions and widths, worked out before anything is written.
    std::vector<int> position(static_cast<std::size_t>(n), -1);
    // Filled with the stored widths first, so that columns the grid does not show keep theirs.
    std::vector<int> width(static_cast<std::size_t>(n));
    for (qsizetype s = 0; s < n; ++s)
        width[std::size_t(s)] = definition.columns[s].width;
    for (int c = 0; c < shown.size(); ++c) {
        qsizetype found = -1;
        // The search stops at the first match: when two sections carry the same Data, the earlier
        // one in the file takes the place.
        for (qsizetype s = 0; s < n && found < 0; ++s) {
            if (definition.columns[s].data.compare(shown[c].field, Qt::CaseInsensitive) == 0)
                found = s;
        }
        // Thrown while only the local lists have changed, before the document is touched or saved.
        if (found < 0)
            throw InvalidInput(
                QStringLiteral("The report definition %1 has no column for the field %2.")
                    .arg(reportName, shown[c].field));
        position[std::size_t(found)] = c;
        width[std::size_t(found)] = shown[c].width;
    }
    // Columns still at -1 were not in the grid and are numbered after the shown ones. With
    // sections A, B, C, D and a grid showing C then A, C gets 0 and A gets 1, then B gets 2 and D
    // gets 3.
    int next = int(shown.size());
    for (int &p : position) {
        if (p < 0)
            p = next++;
    }

    // Compares as text and sets the key only when it differs, so a value already stored in the
    // same form is left alone. A missing key never equals the wanted text and is therefore added.
    const auto write = [&doc](const QString &section, const QString &key, int value) {
        const QString wanted = QString::number(value);
        if (doc.value(section, key) != wanted)
            doc.setValue(section, key, wanted);
    };
    for (qsizetype s = 0; s < n; ++s) {
        const QString &section = definition.columns[s].section;
        write(section, QStringLiteral("Position"), position[std::size_t(s)]);
        // Compared with the width as it was read, so a section without a Width key gains one only
        // when the grid's width is not the default 0.
        if (width[std::size_t(s)] != definition.columns[s].width)
            write(section, QStringLiteral("Width"), width[std::size_t(s)]);
    }
    save(doc, folder, reportName);
}

void SaveGridSort(const QString &folder, const QString &reportName, const QString &sortField,
                  bool descending, const QString &sort2, const QString &sortOrder2)
{
    IniDocument doc = load(folder, reportName);
    const ReportDefinition definition = ReportDefinitionFromDocument(doc);
    // The grid knows its fields but Sort1 holds a section name, so the field is translated first.
    // The keys are all set in the document before the single save.
    doc.setValue(kSettings, QStringLiteral("Sort1"), FindSectionByData(definition, sortField));
    doc.setValue(kSettings, QStringLiteral("SortOrder1"),
                 descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    doc.setValue(kSettings, QStringLiteral("Sort2"), sort2);
    doc.setValue(kSettings, QStringLiteral("SortOrder2"), sortOrder2);
    save(doc, folder, reportName);
}

void SortQuery(db::Dataset &query, const QString &folder, const QString &reportName)
{
    const ReportDefinition definition = ReadReportDefinition(folder, reportName);
    const QString index = GetSortIndex(definition);
    // Cuts the colon and the direction letter off the index: "CowID:D" leaves "CowID", and ":A",
    // from a Sort1 without a column, leaves nothing.
    const QString field = index.left(index.size() - 2);
    const int column = field.isEmpty() ? -1 : query.fieldIndex(field);
    if (column >= 0 && query.isCalculated(column)) {
        // The in-memory index is cleared because the database's ORDER BY decides the order in this
        // branch.
        query.setIndexFieldNames(QString());
        QStringList lines = query.sql().split(QLatin1Char('\n'));
        // Works line by line: an ORDER BY is found only at the start of a line, and that whole
        // line goes. A query's ORDER BY therefore has to stand on a line of its own, or the new
        // clause would be added to the old one.
        lines.removeIf([](const QString &line) {
            return line.trimmed().startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive);
        });
        const QString orderBy = OrderByLine(definition);
        if (!orderBy.isEmpty())
            lines << orderBy;
        query.setSql(lines);
        query.close();
        query.open();
    } else if (column >= 0 || (!query.isOpen() && !field.isEmpty())) {
        // A query that is not open is taken to have a CowID without being asked. With the
        // tie-breaker, "Name:D" becomes "Name:D;CowID:A".
        const bool cowNumber = !query.isOpen() || query.hasField(QStringLiteral("CowID"));
        query.setIndexFieldNames(cowNumber ? index + QStringLiteral(";CowID:A") : index);
    } else {
        // Reached when there is no usable sort field or an open query lacks it; clearing the index
        // also removes one left from an earlier sort.
        query.setIndexFieldNames(QString());
    }
    if (query.isOpen())
        query.first();
}

void SetColumnSelected(const QString &folder, const QString &reportName, const QString &section,
                       bool selected)
{
    IniDocument doc = load(folder, reportName);
    // Only this key changes; the column keeps its Position and Width, so it returns to its old
    // place when shown again.
    doc.setValue(section, QStringLiteral("Selected"),
                 selected ? QStringLiteral("1") : QStringLiteral("0"));
    save(doc, folder, reportName);
}

QList<std::pair<QString, bool>> ColumnChoices(const QString &folder, const QString &reportName)
{
    QList<std::pair<QString, bool>> choices;
    for (const ReportColumn &c : ReadReportDefinition(folder, reportName).columns)
        choices.append({c.section, c.selected});
    return choices;
}

} // namespace qw
