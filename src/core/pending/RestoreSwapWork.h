#pragma once

#include "core/pending/Work.h"

namespace qw {

class Tdm;

namespace pending {

// The kind of a restore's swap cut off by a crash or power cut.
inline const QString RestoreSwapKind = QStringLiteral("RestoreSwap");

// The swap a restore left in the farm's Data folder, if any: its detail is the journal, its action
// finishes the swap with the farm closed (the data module's opening finishes it too, before it
// reads the farm) and opens the farm again when it was open.
QList<Work> RestoreSwapWork(Tdm &dm);

} // namespace pending
} // namespace qw
