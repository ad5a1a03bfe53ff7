#pragma once

// The "Withholding Report" tab: every cow of every herd under a milk or meat withholding, with
// the date and milking from which her milk may go to the factory, the date from which she may go
// for slaughter, the days remaining and the drugs responsible. The list's dates come from the
// one withholding rule of the calculated fields (bindWithholdingFields); the printed table
// carries the statement's own values.

#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QString>
#include <QStringList>

namespace qw {

class WithholdingReport {
public:
    WithholdingReport();

    // The "Display:" choices; "All Cows" at start.
    static const QStringList &DisplayChoices();

    ListReport list{QStringLiteral("Reports"), QStringLiteral("rptWithholding")};
    db::Dataset qWithholding;
    QString display = QStringLiteral("All Cows");

    // The statement as lines, for the list or, with createReport, into table Report ordered by
    // the definition.
    QStringList SetWithholdingSQL(bool createReport) const;
    // Runs the list, sorted by the definition with the cow number breaking ties.
    void DisplayWithholdingReport();
    // Prints in a layout (0 to 7) under "Withholding Report"; raises DatabaseError when the
    // table to print could not be made.
    void Print(int layout) const;
    // The printout's subtitle: the "Display:" text and today's date.
    QString subtitle() const;
};

} // namespace qw
