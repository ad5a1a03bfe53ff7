#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// The maintenance jobs of the settings dialog that need none of its state; the update scripts
// and start-up call them too. Each job is one transaction.
namespace maintenance {

// A new identifier (36 characters, no braces) for every cow, farm bull (LocalBullID set), herd
// or drug without one. Each returns the number of rows that lacked one when it started.
int AddUUIDsToCows(Tdm &dm);
int AddUUIDsToBulls(Tdm &dm);
int AddUUIDsToHerds(Tdm &dm);
int AddUUIDsToDrugs(Tdm &dm);

// Recomputes the lactation totals of the herd's last herd test; false when the herd has none.
bool CalcLactTotalsLastTest(Tdm &dm, const QString &herdCode);

// Lactation rows from each cow's calving date and lactation number: her latest lactation with
// her real dry-off (or none), each earlier one a year before the next, dried 305 days after its
// calving ("D4"). Only a lactation the cow lacks (by number and by calving date) is added.
// Returns the rows added.
int CreateLactationsFromCows(Tdm &dm);

// Replaces table MailServers (ISP, Server) with Settings\MailServers.csv beside the program
// (no title line). The file is read first; when it is missing or unreadable, the table stays as
// it was and InOutError is raised. Returns the rows loaded.
int ImportMailServers(Tdm &dm);

// Clears every cow's vet-check reminder and recounts them through calcVetCheck, together.
void SetVetCheck(Tdm &dm, const std::function<void()> &calcVetCheck);

// "Calculate PI's": the three correction tables from their CSV files when missing, then
// Settings\PICalcs.SQL line by line.
void CalculatePIs(Tdm &dm, Progress &progress);

// "Clear All Data": empties the farm's herd data (Tdm::ClearAllData), but only once this run has
// kept the farm as it stands in the day's dated copy and that copy passed its check: a copy of
// the day left by an earlier backup (one whose compaction failed for lack of space keeps the
// morning's) is no such copy. The database is open again afterwards either way. Raises
// InOutError, having cleared nothing, when the copy was not made or not sound.
void ClearAllDataAfterBackup(Tdm &dm);

// The code Quillowen support gives a farmer for a risky job ("Clear All Data") on a given day:
// see docs/architecture.md ("Support code").
QString SupportCode(const QDate &day);

} // namespace maintenance
} // namespace qw
