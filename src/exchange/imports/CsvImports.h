#pragma once

#include "exchange/imports/ImportContext.h"

#include <QString>

namespace qw {

// The CSV imports of the Data Transfer page. Each takes the farmer's file (a title row, then
// one row per cow or event, as a spreadsheet saves it), follows the pattern of CsvImportRun
// (comments in the rewritten file, the original kept, a summary on the prompter) and returns
// true when it went through; false when it was refused or stopped with nothing changed.
// Cow numbers are matched within context.herdCode.

// NLIS IDs and RFID tags of the herd's cows (columns CowID, NLISID, RFID, at least one).
bool ImportNLISCSV(const ImportContext &context, const QString &fileName);
// Live weights (CowID or RFID, WeightDate, Weight); no comments, the file is left as it is.
bool ImportWeightCSV(const ImportContext &context, const QString &fileName);
// Calving events (CowID, CalvingDate; optional sire, calf and type columns).
bool ImportCalvingsCSV(const ImportContext &context, const QString &fileName);
// Activity-meter IDs (CowID or RFID, ActivityID).
bool ImportActivityIDCSV(const ImportContext &context, const QString &fileName);
// Matings, up to nine pairs MatingDate/MatingSireID, MatingDate2/MatingSireID2 ... per row.
bool ImportMatingsCSV(const ImportContext &context, const QString &fileName);
// Pregnancy tests (CowID or RFID, PregTestDate, ConceptionDate).
bool ImportPregTestsCSV(const ImportContext &context, const QString &fileName);
// Preferred mating sires (CowID, SireID1, optional SireID2, SireID3).
bool PreferredSiresCSV(const ImportContext &context, const QString &fileName);
// New cows of any herd (Herdcode, CowID and optional details), with made-up national IDs.
bool CowMergeCSV(const ImportContext &context, const QString &fileName);

} // namespace qw
