#pragma once

#include <QList>
#include <QString>

namespace qw {
class Tdm;
}

// What the upload list shows and prints: its columns come from a report definition of the
// data folder's Reports folder (UploadColumns, FERegColumns).
namespace qw::exports {

struct ListColumn {
    bool shown = false;
    QString title = QStringLiteral("ERROR");
    int width = 0;
    QString data = QStringLiteral("ERROR");
    int justify = 0; // 1 left, 2 centred, 3 right, else the default
};

// The columns of Reports/<reportName>.Ini: every section but the first (the settings), each at
// the place its Position gives. None when the file is missing.
QList<ListColumn> ReadListColumns(const QString &reportName);

// Fills table Report for printing: the centre upload ordered by cow and calving, or the ticked
// registrations (ERegClean, with TwinYN) ordered by cow.
void FillUploadReport(Tdm &dm);
void FillERegReport(Tdm &dm);

} // namespace qw::exports
