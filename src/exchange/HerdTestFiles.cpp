/*
 * Exports one day's herd test of a herd to four files by way of temporary work tables named after
 * the record types. The tables are filled, cut down to the test date and the cows tested on it,
 * then written and dropped one by one.
 */
#include "exchange/HerdTestFiles.h"

#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"

namespace qw {

QStringList WriteHerdTestFiles(Tdm &dm, const QString &herdCode, const QDate &testDate,
                               const QString &pathBase)
{
    // A table left by an earlier run would be in the way, and a missing one is an expected
    // failure.
    const auto drop = [&dm](const QString &table) {
        SwallowedFailures::Expected missing(dm.swallowed);
        dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
    };
    const QStringList types{QStringLiteral("104"), QStringLiteral("103"), QStringLiteral("102"),
                            QStringLiteral("107")};
    for (const QString &type : types) {
        drop(type);
        dif::CreateIOTable(dm, QStringLiteral("EDIF") + type + dif::GetDIFInfo(type, 0), true, true,
                           herdCode);
    }
    // Only what belongs to the day's test.
    dm.RunSQLParams(QStringLiteral("DELETE * FROM 104 WHERE TestDate <> ?"), {testDate});
    dm.RunSQLParams(QStringLiteral("DELETE * FROM 107 WHERE TestDate <> ?"), {testDate});
    // Table 104 must already be cut to the test date, because these two deletions keep only the
    // lactations and cows that still have a row in it.
    dm.RunSQL(QStringLiteral(
        "DELETE * FROM 103 WHERE NOT EXISTS (SELECT * FROM 104 WHERE "
        "[104].NationalID = [103].NationalID AND [104].CalvingDate = [103].CalvingDate)"));
    dm.RunSQL(
        QStringLiteral("DELETE * FROM 102 WHERE NationalID NOT IN (SELECT NationalID FROM 104)"));
    QStringList written;
    for (const QString &type : types) {
        // The type becomes the extension: a pathBase ending in "Farm" gives "Farm.104". Only files
        // for which ExportDIF() reports success are returned.
        const QString file = pathBase + QLatin1Char('.') + type;
        if (dif::ExportDIF(dm, file, type, QStringLiteral("EDIF") + type + dif::GetDIFInfo(type, 0),
                           herdCode))
            written << file;
        drop(type);
    }
    return written;
}

} // namespace qw
