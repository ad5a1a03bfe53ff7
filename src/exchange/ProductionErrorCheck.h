#pragma once

#include <QString>
#include <QStringList>

namespace qw {

class Progress;
class Tdm;
namespace db {
class Dataset;
}

// The production data error check: repairs, in one run and one transaction, what years of
// imported, converted and hand-entered production data leave behind: lactations of deleted cows,
// test days without their lactation, two lactations of one cow within 150 days, lactations never
// closed, tests filed under the wrong lactation or after the dry-off, zero fat or protein tests,
// and the test-day numbers. It asks nothing; what it found and did goes to LactErrors.txt in the
// program folder, written after the repairs are committed. Returns the report's lines.
//
// A statement that fails is skipped (the report still lists its row); a row set that cannot be
// read raises DatabaseError, undoes everything and writes no report.
QStringList ProductionErrorCheck(Tdm &dm, Progress *progress = nullptr);

// A query's row count, the query left open (GetCountAndOpen) or closed (GetCountAndClose).
int GetCountAndOpen(db::Dataset &rset, const QString &strSQL);
int GetCountAndClose(db::Dataset &rset, const QString &strSQL);
// The Item column of every row of the query.
void FillListFromQuery(QStringList &lst, db::Dataset &rset, const QString &strSQL);

} // namespace qw
