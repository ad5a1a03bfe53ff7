/*
 * Turns the chosen dates and date kind into one statement, then either opens it in qEOS for the
 * grid and its averages or passes it on for printing. Screen and print take their conditions from
 * the same method, so both follow the current herd, group and range. The averages are read from
 * qEOS and need it opened first.
 */
#include "animals/lact/EndSeasonReport.h"

#include "animals/lact/QueryFiles.h"
#include "core/Common.h"
#include "platform/Clock.h"
#include "shell/PageHost.h"

namespace qw {

EndSeasonReport::EndSeasonReport(LactView &view, PageHost &host) : view_(view), host_(host)
{
    qEOS.setDateDisplayFormat(QStringLiteral("dd/mm/yy"));
    SetDefaults();
}

void EndSeasonReport::SetDefaults()
{
    start = clock().today().addDays(-182);
    onDryOff = true;
}

QStringList EndSeasonReport::SetEndSeasonSQL(bool forReport)
{
    ListParts parts;
    parts.fields = QStringList{EndSeasonFields()};
    parts.from = EndSeasonFrom();
    parts.conditions = EndSeasonDateLines(onDryOff, start, end);
    parts.herd = host_.CurrentHerd();
    const QStringList lines = list.lines(parts, host_.CurrentGroup(), forReport);
    if (!forReport)
        list.open(qEOS, lines);
    return lines;
}

void EndSeasonReport::DisplayEndSeasonReport()
{
    view_.SetBusy(true);
    try {
        SetEndSeasonSQL(false);
    } catch (...) {
        // Nothing of the last list stays under an empty grid.
        panels = {};
        view_.SetBusy(false);
        view_.ShowEndSeasonList();
        // Rethrown only after the busy state is lifted and the cleared panels are shown, so the
        // caller still learns of the failure.
        throw;
    }
    panels = DisplayEndSeasonAverages(qEOS);
    view_.SetBusy(false);
    view_.ShowEndSeasonList();
}

QString EndSeasonReport::Title() const
{
    return QStringLiteral("Season End ")
           + DateRangeSubtitle(start.isValid() ? LocalDateStr(start) : QString(),
                               end.isValid() ? LocalDateStr(end) : QString());
}

void EndSeasonReport::Print(int layout)
{
    list.print(layout, SetEndSeasonSQL(true), Title(), host_.CurrentGroup());
}

} // namespace qw
