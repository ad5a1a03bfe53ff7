// A CSV file: split into records, then imported into the scratch table its title line makes and
// into a table of every column type.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/csv/CsvImport.h"
#include "core/csv/CsvText.h"

#include <QFile>

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    csv::parse(fuzz::text(data, size));

    const QString path = fuzz::scratch().filePath(QStringLiteral("input.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    db::Database &db = fuzz::farm();
    try {
        db::Transaction undo(db);
        ImportCSV(db, path, nullptr, {}, {}, true);
        ImportCSV(db, path, nullptr, {},
                  QStringLiteral("CREATE TABLE FuzzIn (N LONG, T TEXT(10), D DATETIME, Y YESNO, "
                                 "R DOUBLE, C CURRENCY, M MEMO)"),
                  false);
    } catch (const Error &) {
    }
    return 0;
}
