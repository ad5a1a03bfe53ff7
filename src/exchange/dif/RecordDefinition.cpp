/*
 * Reads the Ini files that describe record layouts. GetImportDef splits a definition file into
 * sections, parses each [Records] line into a field, and collects the SQL held in the other
 * sections. GetDIFInfo looks up the layout suffix with which callers complete a definition name,
 * so it is called first when the suffix is not known. Nothing is cached: each call reads its file
 * again.
 */
#include "exchange/dif/RecordDefinition.h"

#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qw::dif {

namespace {

struct RawSection {
    QString name;
    QStringList lines; // "key=value" as read
};

// Keeps the order of the lines and any repeated keys, as field order decides the layout and
// statement order the run. Blank lines, lines starting with ";" and lines before the first heading
// are dropped. A heading that appears twice gives two sections.
QList<RawSection> readRawSections(const QStringList &lines)
{
    QList<RawSection> sections;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            sections.append({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        if (!sections.isEmpty())
            sections.last().lines.append(line);
    }
    return sections;
}

// The first section of that name wins. The pointer points into the list passed in, so it is good
// only while that list lives unchanged.
const RawSection *findSection(const QList<RawSection> &sections, const QString &name)
{
    for (const RawSection &s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

// Accepts a null section, so the result of findSection can be passed straight in. The first line
// with the key wins; a missing key gives an empty string.
QString valueOf(const RawSection *section, const QString &key)
{
    if (!section)
        return {};
    for (const QString &line : section->lines)
        if (keyOf(line).compare(key, Qt::CaseInsensitive) == 0)
            return ChopIni(line);
    return {};
}

// An empty item would fail here too, so fieldOf leaves those out before calling. The path and line
// serve only the message.
int toWhole(const QString &item, const QString &path, const QString &line)
{
    bool ok = false;
    const int value = item.toInt(&ok);
    if (!ok)
        throw InvalidInput(QStringLiteral("'%1' is not a valid integer value in the line \"%2\" of "
                                          "the record definition %3.")
                               .arg(item, line, path));
    return value;
}

// Letter case counts, unlike in section names and keys: "Date" is known, "date" gives -1.
int typeOf(const QString &word)
{
    if (word == QLatin1String("String"))
        return String;
    if (word == QLatin1String("Number"))
        return Number;
    if (word == QLatin1String("Date"))
        return Date;
    if (word == QLatin1String("Float"))
        return Float;
    return -1;
}

// Items go by position: name, type, start, length, modifier, process.
// "1=BullID,String,4,12,,BullNationalBullID" gives start 4 and length 12, leaves the modifier at
// the default of FieldDef because its item is empty, and still sets the process.
FieldDef fieldOf(const QString &line, const QString &path)
{
    const QStringList items = ChopIni(line).split(QLatin1Char(','));
    FieldDef field;
    field.recordName = items.value(0);
    // Without a type the items after it are not read, so such a row has only its name.
    if (items.size() < 2 || items.at(1).isEmpty()) {
        field.dataType = NoType;
        return field;
    }
    field.dataType = typeOf(items.at(1));
    if (items.size() > 2 && !items.at(2).isEmpty())
        field.dataStart = toWhole(items.at(2), path, line);
    if (items.size() > 3 && !items.at(3).isEmpty())
        field.dataLength = toWhole(items.at(3), path, line);
    if (items.size() > 4 && !items.at(4).isEmpty())
        field.modifier = toWhole(items.at(4), path, line);
    if (items.size() > 5 && !items.at(5).isEmpty())
        field.process = items.at(5);
    return field;
}

// The keys play no part: statements come in file order, and lines with an empty value are left
// out.
QStringList statementsOf(const RawSection *section)
{
    QStringList statements;
    if (!section)
        return statements;
    for (const QString &line : section->lines) {
        const QString statement = ChopIni(line).trimmed();
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

} // namespace

QString defsFolder()
{
    return programFile(QStringLiteral("Defs"));
}

// The name becomes a file name in GetImportDef, so dots, slashes and spaces are refused.
bool isSafeDefName(const QString &defName)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]{1,40}$"));
    return safe.match(defName).hasMatch();
}

bool isRecordType(const QString &type)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{3}$"));
    return safe.match(type).hasMatch();
}

// Cuts at the first "=" only, so "1=UPDATE T SET A=1" keeps "UPDATE T SET A=1". A statement
// written without a key would lose all up to its own first "=".
QString ChopIni(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

RecordDefinition GetImportDef(const QString &defName, const QString &folder)
{
    if (!isSafeDefName(defName))
        throw InvalidInput(
            QStringLiteral("\"%1\" is not the name of a record definition.").arg(defName));
    RecordDefinition def;
    def.name = defName;
    def.path = resolvePath(folder, defName + QStringLiteral(".Ini"));
    QStringList lines;
    // A missing file and an unreadable one end in the same error, so callers never get a
    // half-filled definition.
    if (!QFileInfo(def.path).isFile() || !text::readLines(def.path, lines))
        throw InvalidInput(
            QStringLiteral("The record definition %1 is missing or cannot be read.").arg(def.path));
    const QList<RawSection> sections = readRawSections(lines);
    const RawSection *records = findSection(sections, QStringLiteral("Records"));
    if (!records)
        throw InvalidInput(
            QStringLiteral("The record definition %1 has no [Records] section.").arg(def.path));
    for (const QString &line : records->lines) {
        // A line without "=" is no field. Both lists grow together below, so the same index in
        // fields and dataRows stands for the same line.
        if (!line.contains(QLatin1Char('=')))
            continue;
        def.fields << fieldOf(line, def.path);
        def.dataRows << ChopIni(line).split(QLatin1Char(','));
    }
    const RawSection *create = findSection(sections, QStringLiteral("CreateTable"));
    def.createTableSql = valueOf(create, QStringLiteral("SQL")).trimmed();
    // A [CreateTable] section whose SQL is empty counts as none, whereas hasInsertData below is
    // true as soon as its section exists, even with no statements in it.
    def.hasCreateTable = !def.createTableSql.isEmpty();
    const RawSection *insert = findSection(sections, QStringLiteral("InsertData"));
    def.hasInsertData = insert != nullptr;
    def.insertData = statementsOf(insert);
    def.clearNationalCodes =
        statementsOf(findSection(sections, QStringLiteral("ClearNationalCodes")));
    def.gaugeTitle =
        valueOf(findSection(sections, QStringLiteral("Gauge")), QStringLiteral("Title"));
    return def;
}

QString GetDIFInfo(const QString &difType, int recordLength, const QString &folder)
{
    const IniFile lookup(resolvePath(folder, QStringLiteral("DIFLookup.Ini")));
    QString suffix = lookup.readString(QStringLiteral("DIFCurrent"), difType);
    // A length of 250 for type 102 looks for the key "102:250". Only when that key exists does its
    // value replace the current suffix, so an unlisted length falls back to the current layout. A
    // length of 0 or less skips this step.
    if (recordLength > 0) {
        const QString key = difType + QLatin1Char(':') + QString::number(recordLength);
        if (lookup.valueExists(QStringLiteral("DIFLookup"), key))
            suffix = lookup.readString(QStringLiteral("DIFLookup"), key);
    }
    return suffix.trimmed();
}

} // namespace qw::dif
