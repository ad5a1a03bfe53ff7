/*
 * Supplies the upload list with its column layout and fills the table its printouts read. The
 * layout comes from a report's Ini file, one section per column. The two fill functions write the
 * same table, Report, so each replaces what the other left and must run just before its own
 * printout.
 */
#include "exchange/exports/UploadList.h"

#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <algorithm>

namespace qw::exports {

namespace {
void dropQuietly(Tdm &dm, const QString &table)
{
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}
} // namespace

QList<ListColumn> ReadListColumns(const QString &reportName)
{
    const QString path =
        dataFile(QStringLiteral("Reports\\") + reportName + QStringLiteral(".Ini"));
    if (!QFileInfo::exists(path))
        return {};
    const IniFile ini(path);
    QStringList sections = ini.readSections();
    if (!sections.isEmpty())
        sections.removeFirst();
    QList<QPair<int, ListColumn>> placed;
    for (int i = 0; i < sections.size(); ++i) {
        const QString &s = sections[i];
        ListColumn c;
        c.shown = ini.readBool(s, QStringLiteral("Selected"), false);
        c.title = ini.readString(s, QStringLiteral("Name"), QStringLiteral("ERROR"));
        c.width = ini.readInteger(s, QStringLiteral("Width"), 0);
        c.data = ini.readString(s, QStringLiteral("Data"), QStringLiteral("ERROR"));
        c.justify = ini.readInteger(s, QStringLiteral("Justify"), 0);
        // A section without a Position takes its index in the list. If A has 2, B has none (index
        // 1) and C has 0, the order is C, B, A.
        placed << qMakePair(ini.readInteger(s, QStringLiteral("Position"), i), c);
    }
    // The stable sort keeps columns with equal positions in file order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ListColumn> out;
    for (const auto &p : placed)
        out << p.second;
    return out;
}

void FillUploadReport(Tdm &dm)
{
    dropQuietly(dm, QStringLiteral("Report"));
    db::jet::exec(dm.db,
                  QStringLiteral("SELECT * INTO Report FROM Upload ORDER BY CowID, CalvingDate"));
}

// Needs ERegClean, so it must run before a successful ERegUpload drops that table. A Twin value of
// 2 prints as "Y", any other as blank.
void FillERegReport(Tdm &dm)
{
    dropQuietly(dm, QStringLiteral("Report"));
    db::jet::exec(
        dm.db,
        QStringLiteral(
            "SELECT IIf([Twin]=2,'Y',Null) AS TwinYN, * INTO Report FROM ERegClean ORDER BY CowID"));
}

} // namespace qw::exports
