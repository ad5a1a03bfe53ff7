#pragma once

#include "animals/lact/EndSeasonFigures.h"
#include "animals/lact/LactPorts.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QDate>

namespace qw {

class PageHost;

// The "Season End Report" tab: the current herd's and group's lactations that ended (or began)
// from a start date to an end date, with their averages.
class EndSeasonReport {
public:
    EndSeasonReport(LactView &view, PageHost &host);

    ListReport list{QStringLiteral("Reports"), QStringLiteral("rptEndSeason")};
    db::Dataset qEOS{&dm->db, QStringLiteral("qEOS")};

    QDate start, end;
    // "Dry Off" (the termination date) rather than "Calving".
    bool onDryOff = true;
    EndSeasonPanels panels;

    // Start-up: the season starts 182 days back, on dry-offs.
    void SetDefaults();
    QStringList SetEndSeasonSQL(bool forReport);
    void DisplayEndSeasonReport();
    void Print(int layout);
    QString Title() const;

private:
    LactView &view_;
    PageHost &host_;
};

} // namespace qw
