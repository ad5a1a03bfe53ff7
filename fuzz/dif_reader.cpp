// Record files read through record definitions, on a farm of its own. The first byte chooses:
//
//   0  a shipped definition (chosen by the second byte) reads the rest as its record file into
//      the table its [CreateTable] makes, as the herd-test and list imports do;
//   1  the rest is a combined DIF file: split by record type, then every split file whose type
//      has a definition is read into its work table, as the herd-test centre's files are;
//   2  the rest up to its first NUL byte is a definition of the program folder, read with the
//      record file after that byte, then loaded as a data-only definition into the same table;
//   3  the rest up to its first NUL byte is the layout lookup (DIFLookup.Ini), the record file
//      after it read with the shipped definition its first byte chooses.
//
// What a read leaves behind is checked: a refused file leaves nothing of itself, a read one
// stores what it counted, and a split keeps every record line, each under its own type.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/DifSplit.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace qw;

namespace {

// The shipped definitions a record file is read with (the layout suffix left for the reader to
// find when the name begins "IDIF").
const QStringList readers{"IDIF101", "IDIF102",      "IDIF103",  "IDIF104",  "IDIF105",
                          "IDIF106", "IDIF107",      "IDIF108",  "IDIF112",  "IDIF114",
                          "IDIF115", "IDIF202",      "IDIF211",  "IDIFN02",  "IDrugs",
                          "InCalf",  "InCalfNoLact", "EDIF101A", "EDIF104A", "EDIF108A"};

QString write(const QString &name, const QByteArray &bytes)
{
    const QString path = fuzz::scratch().filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// The table a definition's [CreateTable] makes ("CREATE TABLE [103] (..." gives 103).
QString tableOf(const QString &defName)
{
    QString name = defName;
    if (name.startsWith(QLatin1String("IDIF")) && !name.endsWith(QLatin1Char('A')))
        name += QLatin1Char('A');
    try {
        static const QRegularExpression created(
            QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\\[?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = created.match(dif::GetImportDef(name).createTableSql);
        if (m.hasMatch() && dif::isSafeTableName(m.captured(1)))
            return m.captured(1);
    } catch (const Error &) {
    }
    return QStringLiteral("Fuzz");
}

int rowsOf(Tdm &dm, const QString &table)
{
    return dm.TableExists(table)
               ? dm.GetRecordCount(QStringLiteral("SELECT * FROM [%1]").arg(table))
               : -1;
}

// Reads the record file and checks what the read left in its table.
// With counted, the table holds exactly what it held and the rows the reader stored (a shipped
// definition's table has no triggers or defaults that add rows).
void read(Tdm &dm, const QString &file, const QString &defName, const QString &table, bool counted)
{
    const int before = rowsOf(dm, table);
    try {
        const dif::ReadCount count =
            dif::ImportFile(dm, file, defName, table, QStringLiteral("Reading"), true);
        fuzz::require(count.lines == count.inserted + count.skipped,
                      "every line is stored or skipped");
        // A file without record lines is not read at all: no table is made for it.
        if (counted)
            fuzz::require(rowsOf(dm, table)
                              == (count.lines == 0 ? before : std::max(before, 0) + count.inserted),
                          "the table holds the rows the reader counted");
    } catch (const Error &) {
        fuzz::require(rowsOf(dm, table) == before, "a refused file leaves nothing of itself");
    }
}

// The record lines of a file as the reader sees them, those without a record type left out.
QStringList recordLines(const QString &file)
{
    QStringList lines;
    text::readLines(file, lines);
    dif::RemoveShortStrings(lines, 3);
    lines.removeIf([](const QString &line) { return !dif::isRecordType(line.left(3)); });
    return lines;
}

void splitAndRead(Tdm &dm, const QString &file)
{
    const QString folder = fuzz::scratch().filePath(QStringLiteral("split"));
    QDir().mkpath(folder);
    QStringList written;
    try {
        written = dif::SplitDIF(file, folder);
    } catch (const Error &) {
        return;
    }
    QStringList expected = recordLines(file);
    QStringList found;
    for (const QString &path : written) {
        const QString type = QFileInfo(path).suffix();
        for (const QString &line : recordLines(path)) {
            fuzz::require(line.left(3).compare(type, Qt::CaseInsensitive) == 0,
                          "a split file holds one type");
            found << line;
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    fuzz::require(expected == found, "a split keeps every record line as it was");
    for (const QString &path : written) {
        const QString type = QFileInfo(path).suffix();
        if (QFileInfo::exists(dif::defsFolder() + QStringLiteral("/IDIF") + type
                              + QStringLiteral("A.Ini")))
            read(dm, path, QStringLiteral("IDIF") + type, type, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Tdm &dm = fuzz::dataModule();
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype nul = rest.indexOf('\0');
    const QByteArray head = nul < 0 ? rest : rest.left(nul);
    const QByteArray tail = nul < 0 ? QByteArray() : rest.mid(nul + 1);
    const QString shipped = readers.at(uint8_t(rest.at(0)) % readers.size());

    db::Transaction undo(dm.db);
    switch (data[0] % 4) {
    case 0:
        read(dm, write(QStringLiteral("in.dif"), rest.mid(1)), shipped, tableOf(shipped), true);
        break;
    case 1: splitAndRead(dm, write(QStringLiteral("in.dif"), rest)); break;
    case 2: {
        write(QStringLiteral("Program/Defs/IFuzz.Ini"), head);
        const QString table = tableOf(QStringLiteral("IFuzz"));
        read(dm, write(QStringLiteral("in.dif"), tail), QStringLiteral("IFuzz"), table, false);
        try {
            if (dm.TableExists(table))
                dif::GetIniData(dm, table, QStringLiteral("IFuzz"));
        } catch (const Error &) {
        }
        QFile::remove(fuzz::scratch().filePath(QStringLiteral("Program/Defs/IFuzz.Ini")));
        break;
    }
    default:
        write(QStringLiteral("Program/Defs/DIFLookup.Ini"), head);
        const QString reader =
            readers.at(uint8_t(tail.isEmpty() ? 0 : tail.at(0)) % readers.size());
        read(dm, write(QStringLiteral("in.dif"), tail.mid(1)), reader, tableOf(reader), true);
        fuzz::restoreShipped(QStringLiteral("Defs"));
        break;
    }
    undo.rollback();
    return 0;
}
