/*
 * Supplies the version text set at build time through QW_VERSION, or "unknown" when the build sets
 * none, and the About text containing it.
 */
#include "shell/ProgramVersion.h"

#include "core/db/NewFarm.h"

#ifndef QW_VERSION
#define QW_VERSION "unknown"
#endif

namespace qw {

QString ProgramVersion()
{
    return QStringLiteral(QW_VERSION);
}

QString AboutText()
{
    return QStringLiteral("Quillowen Desktop 2024\r\rVersion %1\rFarm database version %2\r\r"
                          "Herd records for one dairy farm.")
        .arg(ProgramVersion())
        .arg(db::FarmDatabaseVersion);
}

} // namespace qw
