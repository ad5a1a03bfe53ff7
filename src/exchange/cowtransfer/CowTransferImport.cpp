#include "exchange/cowtransfer/CowTransferImport.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/KeyRenames.h"
#include "core/Tdm.h"
#include "core/csv/CsvImport.h"
#include "core/csv/CsvText.h"
#include "core/DateSerial.h"
#include "core/db/Jet.h"
#include "core/transactions/Transactions.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <climits>

namespace qw::cowtransfer {
namespace {

const QString kScratch = QStringLiteral("CSVIn");

struct TableColumn {
    QString name;
    QString declaredType;
    bool counter = false; // the table's own row number
};

// The columns of a table of the farm database as it declares them.
QList<TableColumn> columnsOf(db::Database &db, const QString &table)
{
    QList<TableColumn> columns;
    db::Statement info = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (info.step()) {
        const QString type = info.value(2).toString();
        columns.push_back(
            {info.value(1).toString(), type,
             info.value(5).toInt() == 1
                 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0});
    }
    return columns;
}

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

CowTransferImport::CowTransferImport(Tdm &data, Progress &gauge, Progress &unzipping)
    : data_(data),
      gauge_(gauge),
      unzipping_(unzipping)
{
}

CowTransferImport::~CowTransferImport() = default;

QString CowTransferImport::unpackedFile(const QString &name) const
{
    return unpacked_ ? QDir(unpacked_->path()).filePath(name) : QString();
}

bool CowTransferImport::SelectFile(const QString &zipPath)
{
    if (QFileInfo(zipPath).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
        return false;
    found_ = {};
    choice = {};
    unpacked_.reset();

    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        prompter().error(QStringLiteral("Cannot make a folder to unpack ") + zipPath);
        return false;
    }
    unzipping_.setTitlePicture(QStringLiteral("Zip.bmp"));
    unzipping_.start(QStringLiteral("Unpacking ") + QFileInfo(zipPath).fileName(), 100);
    try {
        // Anything but the transfer's own CSV files means the file is not a transfer archive
        // (or was made to harm): nothing of it is unpacked.
        for (const archive::Entry &entry : archive::listEntries(zipPath)) {
            if (!entry.isFile || !isTransferEntry(entry.name))
                throw archive::ArchiveError(
                    QStringLiteral("%1 is not a cow transfer file: it holds \"%2\".")
                        .arg(QFileInfo(zipPath).fileName(), entry.name));
        }
        archive::extract(zipPath, folder->path(), QStringLiteral("*.csv"), [this](int percent) {
            unzipping_.setPosition(percent);
            unzipping_.breathe();
        });
    } catch (const archive::ArchiveError &e) {
        unzipping_.hide();
        prompter().error(e.message());
        return false;
    }
    unzipping_.hide();
    unpacked_ = std::move(folder);

    for (int i = 0; i < 3; ++i) {
        const QString p = levelPrefixes()[i];
        const auto has = [&](const char *table) {
            return fileExists(unpackedFile(p + QLatin1String(table) + QStringLiteral(".csv")));
        };
        LevelChoice &level = found_[size_t(i)];
        level.level = has("Herd") && has("Cow");
        // A move's weighings come with its events.
        level.tables.events = has("Event") || has("LiveWeight");
        level.tables.lactations = has("Lactation");
        level.tables.testDays = has("TestDay");
        level.tables.stud =
            has("ABV") || has("Classification") || has("Defects") || has("Workability");
    }
    choice = found_;
    return true;
}

bool CowTransferImport::TransferIn()
{
    if (!unpacked_)
        return false;
    try {
        AtomicAction action(data_);
        for (int i = 0; i < 3; ++i) {
            LevelChoice level = choice[size_t(i)];
            if (!level.level || !found_[size_t(i)].level)
                continue;
            // Only what the archive holds can be ticked.
            const TableOptions &has = found_[size_t(i)].tables;
            level.tables.events &= has.events;
            level.tables.lactations &= has.lactations;
            level.tables.testDays &= has.testDays;
            level.tables.stud &= has.stud;
            importLevel(levelPrefixes()[i], level, i == 0);
        }
        if (data_.TableExists(kScratch))
            data_.RunSQL(QStringLiteral("DROP TABLE CSVIn"));
        action.commit();
    } catch (const ImportRefused &e) {
        gauge_.hide();
        prompter().information(QStringLiteral("Error in ") + e.fileName());
        return false;
    } catch (const InvalidInput &e) {
        // A file larger than the program reads, or with a line longer: the message names it.
        gauge_.hide();
        prompter().information(e.message());
        return false;
    }
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    prompter().information(QStringLiteral("Finished Transfer."));
    ResetOpenTables(data_, false);
    return true;
}

void CowTransferImport::importLevel(const QString &p, const LevelChoice &level, bool setAltered)
{
    const auto file = [&](const char *table) {
        return unpackedFile(p + QLatin1String(table) + QStringLiteral(".csv"));
    };
    ImportFile(file("Herd"), QStringLiteral("Herd"), false);
    ImportFile(file("Cow"), QStringLiteral("Cow"), setAltered);
    if (level.tables.events) {
        ImportFile(file("Event"), QStringLiteral("Event"), false);
        ImportFile(file("LiveWeight"), QStringLiteral("LiveWeight"), false);
    }
    if (level.tables.lactations) {
        ImportFile(file("Lactation"), QStringLiteral("Lactation"), false);
        if (level.tables.testDays)
            ImportFile(file("TestDay"), QStringLiteral("TestDay"), false);
    }
    if (level.tables.stud) {
        ImportFile(file("ABV"), QStringLiteral("ABV"), false);
        ImportFile(file("Workability"), QStringLiteral("Workability"), false);
        if (ImportFile(file("Classification"), QStringLiteral("Classification"), false))
            ImportFile(file("Defects"), QStringLiteral("Defects"), false);
    }
}

bool CowTransferImport::ImportFile(const QString &pathAndFile, const QString &tableName,
                                   bool setAltered)
{
    if (!fileExists(pathAndFile))
        return false;
    const QString fileName = QFileInfo(pathAndFile).fileName();

    // A file is taken whole or not at all: titles that are all columns of the table, and every
    // line as long as the titles (a cut-off file has a short last line); a refused file's rows are
    // undone. It is read a record at a time, never held whole.
    csv::RecordReader lines(pathAndFile);
    csv::Record titleLine;
    if (!lines.next(titleLine))
        throw ImportRefused(fileName);
    const QList<TableColumn> columns = columnsOf(data_.db, tableName);
    QHash<QString, TableColumn> byName;
    for (const TableColumn &column : columns)
        byName.insert(column.name.toLower(), column);
    QStringList titles;
    QStringList scratchColumns;
    QStringList
        targets; // the table's column for each field; the other side's row numbers are left out
    for (const csv::Field &title : std::as_const(titleLine)) {
        const QString name = title.text.trimmed();
        const auto it = byName.constFind(name.toLower());
        if (it == byName.cend() || titles.contains(it->name, Qt::CaseInsensitive))
            throw ImportRefused(fileName);
        titles << it->name;
        targets << (it->counter ? QString() : it->name);
        // The scratch table takes each column's type, so that a value the column cannot hold is
        // refused on reading; a row number is read as a plain number.
        scratchColumns << QStringLiteral("[%1] %2").arg(
            it->name, it->counter ? QStringLiteral("INTEGER") : it->declaredType);
    }
    const QString status = QStringLiteral("Importing ") + tableName + QStringLiteral(" data");
    const auto loadWhole = [&](const QString &table, const QStringList &into) {
        CsvRowInserter insert(data_.db, table, into);
        csv::Record line;
        gauge_.start(status, int(std::min<qint64>(lines.lineCount(), INT_MAX)));
        int read = 0;
        while (lines.next(line)) {
            if (line.size() != titles.size())
                throw ImportRefused(fileName);
            insert.add(line);
            ++read;
            gauge_.setPosition(int(std::min<qint64>(lines.linesRead(), INT_MAX)));
            gauge_.breathe();
        }
        gauge_.hide();
        if (insert.count().skipped > 0 || insert.count().inserted != read)
            throw ImportRefused(fileName);
    };

    // Rows that replace nothing go straight into their table: the events and test days are most
    // of an archive.
    const bool replaces = tableName == QLatin1String("Herd") || tableName == QLatin1String("Cow")
                          || tableName == QLatin1String("Lactation")
                          || tableName == QLatin1String("LiveWeight");
    if (!replaces) {
        AtomicAction whole(data_); // a refused file leaves none of its rows
        loadWhole(tableName, targets);
        whole.commit();
        return true;
    }

    if (data_.TableExists(kScratch))
        data_.RunSQL(QStringLiteral("DROP TABLE CSVIn"));
    try {
        db::jet::exec(data_.db, QStringLiteral("CREATE TABLE CSVIn (%1)")
                                    .arg(scratchColumns.join(QStringLiteral(", "))));
    } catch (const DatabaseError &) {
        throw ImportRefused(fileName);
    }
    loadWhole(kScratch, titles);

    if (tableName == QLatin1String("Herd")) {
        data_.RunSQL(
            QStringLiteral("DELETE FROM Herd WHERE HerdCode IN (SELECT HerdCode FROM CSVIn)"));
    } else if (tableName == QLatin1String("Cow")) {
        DeleteCows(QStringLiteral(
            "SELECT Cow.NationalID FROM CSVIn INNER JOIN Cow ON CSVIn.NationalID = Cow.NationalID"));
        if (titles.contains(QStringLiteral("HerdCode")) && titles.contains(QStringLiteral("CowID"))
            && titles.contains(QStringLiteral("DateOfBirth")))
            DeleteCows(QStringLiteral(
                "SELECT Cow.NationalID FROM CSVIn INNER JOIN Cow ON CSVIn.HerdCode = Cow.HerdCode "
                "WHERE Cow.CowID = CSVIn.CowID AND Cow.DateOfBirth = CSVIn.DateOfBirth AND CSVIn.DateOfBirth IS NOT NULL"));
    } else if (tableName == QLatin1String("Lactation")) {
        // Only the lactations the file brings again go; marking them by a calving code would
        // take along any lactation here that already carried that code.
        if (titles.contains(QStringLiteral("NationalID"))
            && titles.contains(QStringLiteral("CalvingDate"))) {
            // Each lactation here looks for its calving in the file: by key, not row by row.
            data_.db.exec(
                QStringLiteral("CREATE INDEX CSVInCalving ON CSVIn (NationalID, CalvingDate)"));
            data_.RunSQL(QStringLiteral(
                "DELETE FROM Lactation WHERE EXISTS (SELECT NationalID FROM CSVIn WHERE CSVIn.NationalID = "
                "Lactation.NationalID AND CSVIn.CalvingDate = Lactation.CalvingDate)"));
        }
    }

    if (tableName == QLatin1String("LiveWeight")) {
        if (!titles.contains(QStringLiteral("NationalID"))
            || !titles.contains(QStringLiteral("WeightDate"))
            || !titles.contains(QStringLiteral("Weight")))
            throw ImportRefused(fileName);
        importWeighings();
        return true;
    }

    // The other installation's row numbers (event IDs) are not kept: they could clash with ours.
    QStringList insertColumns;
    for (const TableColumn &column : columns) {
        if (!column.counter && titles.contains(column.name))
            insertColumns << QStringLiteral("[%1]").arg(column.name);
    }
    const QString list = insertColumns.join(QStringLiteral(", "));
    try {
        db::jet::exec(
            data_.db,
            QStringLiteral("INSERT INTO %1 ( %2 ) SELECT %2 FROM CSVIn").arg(tableName, list));
    } catch (const DatabaseError &) {
        throw ImportRefused(fileName);
    }
    if (setAltered)
        data_.RunSQL(QStringLiteral(
            "UPDATE Cow SET Altered = Now() WHERE NationalID IN (SELECT NationalID FROM CSVIn)"));
    return true;
}

void CowTransferImport::importWeighings()
{
    // A weighing already on file (same cow, day and weight) is not added twice; the age and the
    // previous weight are worked out here, from this farm's cows and weighings.
    data_.db.exec(QStringLiteral(
        "INSERT INTO LiveWeight (NationalID, WeightDate, Weight) "
        "SELECT DISTINCT NationalID, WeightDate, Weight FROM CSVIn "
        "WHERE NationalID IS NOT NULL AND WeightDate IS NOT NULL AND NOT EXISTS (SELECT 1 FROM LiveWeight AS W "
        "WHERE W.NationalID = CSVIn.NationalID AND W.WeightDate = CSVIn.WeightDate AND W.Weight IS CSVIn.Weight)"));
    QList<QPair<QString, QDate>> weighed;
    {
        db::Statement cows = data_.db.prepare(QStringLiteral(
            "SELECT DISTINCT CSVIn.NationalID, Cow.DateOfBirth FROM CSVIn LEFT JOIN Cow ON Cow.NationalID = CSVIn.NationalID "
            "WHERE CSVIn.NationalID IS NOT NULL"));
        while (cows.step())
            weighed.append({cows.value(0).toString(), variantToDateTime(cows.value(1)).date()});
    }
    // Ages to one decimal, as a weighing entered here gets them.
    db::Statement dates = data_.db.prepare(
        QStringLiteral("SELECT ID, WeightDate FROM LiveWeight WHERE NationalID = ?"));
    db::Statement age =
        data_.db.prepare(QStringLiteral("UPDATE LiveWeight SET AgeInMonths = ? WHERE ID = ?"));
    for (const auto &[id, born] : weighed) {
        if (born.isValid()) {
            QList<QPair<qint64, QDate>> weighings;
            dates.reset();
            dates.bind(1, id);
            while (dates.step())
                weighings.append(
                    {dates.value(0).toLongLong(), variantToDateTime(dates.value(1)).date()});
            for (const auto &[row, day] : weighings) {
                age.reset();
                age.bind(1, day.isValid() ? QVariant(
                                QString::asprintf("%.1f", MonthsBetweenDates(born, day)).toDouble())
                                          : QVariant());
                age.bind(2, row);
                age.run();
            }
        }
        TTransactions::CalcPrevWeights(id);
    }
}

void CowTransferImport::DeleteCows(const QString &strSQL)
{
    QStringList ids;
    {
        auto query = data_.NewQuery();
        query->setSql(strSQL);
        query->open();
        for (int row = 0; row < query->recordCount(); ++row)
            ids << query->value(row, 0).toString();
        query->close();
    }
    for (const QString &id : ids)
        data_.DeleteCow(id);
}

} // namespace qw::cowtransfer
