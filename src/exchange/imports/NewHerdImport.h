#pragma once

#include "exchange/imports/ImportContext.h"

#include <QString>
#include <functional>

namespace qw {

// The new herd import: a herd that the recording centre already records comes with its whole
// history as a full record-file set (one base name): herd (.101, required), animals (.102),
// lactations (.103), test days (.104), natural bulls (.105), workabilities (.106), herd test-day
// averages (.107), matings and health (.108, through Settings/Import108.SQL), calving ease
// (.112) and breeding values (.202). The files go straight into the farm's tables, then the
// herd's derived data is rebuilt (lactation numbers, statuses, pedigrees, matings and the
// pregnancy tests' sires, last tests, mastitis, percentage change).
//
// One transaction: a herd the farm has already, a missing .101 file or an error leaves the farm
// as it was and gives false. After the import the database is closed and endProgram is called
// (the program ends, so that the next start loads the new herd).
bool ImportDIF(const ImportContext &context, const QString &fileName,
               const std::function<void()> &endProgram);

} // namespace qw
