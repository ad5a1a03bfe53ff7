#pragma once

#include <QDate>
#include <QString>

namespace qw {

// Recovery from a farm database that does not open at start-up: the newest dated copy that is
// sound is offered in its place. Every look at a copy is read-only; nothing here makes an empty
// farm.

// The date of the newest dated copy (Data/YYYY-MM-DD.db of the data folder) that opens and
// passes its check; a null date when there is none. Names that are not real dates are passed
// over.
QDate CheckBackup(const QString &dataFolder);

// "Backup Found 15/03/24 Yesterday" (or " Today", " (3 Days Old)"), or "No Backup Found".
QString BackupFoundText(const QDate &found, const QDate &today);
// The window's status line: "Database Connection Failed! - " and the text above.
QString ConnectionStatusText(const QDate &found, const QDate &today);
// The question asked before a dated copy replaces the damaged database.
QString RestoreCopyWarning(const QDate &found, const QDate &today);
// The damaged database and the dated copy of that day side by side, so that the farmer sees what
// would be replaced by what: each file's date and how many cows and events it holds ("its
// records cannot be counted" for a file too damaged to read).
QString RecoveryComparison(const QString &dataFolder, const QDate &copyDay);
// The warning with the comparison before its question.
QString RestoreCopyQuestion(const QString &dataFolder, const QDate &found, const QDate &today);

// Puts the dated copy of that day in place of Data/Master.db. The copy is made beside the live
// file first; then the damaged file and its "-wal"/"-shm" are set aside together as
// Data/Master_Damaged.bak (replacing an older one) and the copy is renamed into place. The next
// start tells the farmer where the set-aside file is (a notice of the pending steps). Raises
// InOutError when a step fails; the damaged file is then still where it was or set aside whole.
void RestoreDatedCopy(const QString &dataFolder, const QDate &day);
// Said when the copy the window offered no longer opens when the farmer asks for it.
QString CopyGoneMessage();
// The notice the next start shows after a dated copy took the damaged database's place.
QString SetAsideNotice(const QString &damagedFile, const QDate &day);

} // namespace qw
