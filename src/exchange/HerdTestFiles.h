#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

class Tdm;

// One herd test of a herd written as a recording centre sends it, through the program's own
// export definitions and DIF writer: <pathBase>.102 (the cows tested), .103 (their lactations),
// .104 (the day's results) and .107 (the herd's averages of that day). The farm generator and
// the benchmarks use it to make real file sets. Made-up national IDs are kept, as the farm knows
// its cows by them. Returns the files written.
QStringList WriteHerdTestFiles(Tdm &dm, const QString &herdCode, const QDate &testDate,
                               const QString &pathBase);

} // namespace qw
