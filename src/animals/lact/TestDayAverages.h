#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The herd-test averages of a herd (table HerdTestAvg): the list's statement from
// Queries/HerdTestAvg.SQL, the averages over the listed tests, and the deletion of one.
namespace qw {

namespace db {
class Dataset;
}

// The list (newest first, no "INTO Report") or the printed table (the file's "INTO Report"
// kept, no order) of the herd's tests from start to end.
QStringList AvgViewLines(const QString &herd, const QDate &start, const QDate &end, bool forReport);

struct HerdTestPanels {
    QString cows, milk, proteinKg, fatKg, proteinPercent, fatPercent, solidsKg, solidsPercent,
        cellCount;
};
// The averages over every listed test; blank panels without rows, blank percentages without
// milk.
HerdTestPanels SummariseHerdTests(const db::Dataset &tests);

// Asks "Delete Test Day Average For <date>\r\rAre you sure?" and deletes that herd's row for
// that date only; the cows' own test days stay. True when deleted.
bool DeleteHerdTestAverage(const QString &herd, const QDate &testDate);

} // namespace qw
