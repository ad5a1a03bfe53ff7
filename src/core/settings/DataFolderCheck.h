#pragma once

#include <QString>

namespace qw {

class Tdm;

// Before the farm database is opened at start-up. A data folder that is gone (moved, renamed, on
// a drive that is not there), or one without a farm where Quillowen has kept a farm before, must
// not quietly become a new, empty farm that the farmer then enters records into. The farmer is
// told the path and chooses: Yes, the folder where the farm is now (DataLocation is set to it);
// No, a new farm in that folder; Cancel, to stop. The first start of an installation (no data
// folder set, no farm kept before) makes its farm without a word, as before.
enum class DataFolderDecision {
    Open, // go on: the farm is there, or the farmer asked for a new one
    Stop, // the farmer chose to stop
};
DataFolderDecision ConfirmDataFolder(Tdm &dm);

QString MissingDataFolderQuestion(const QString &folder);
QString NoFarmInDataFolderQuestion(const QString &folder);

} // namespace qw
