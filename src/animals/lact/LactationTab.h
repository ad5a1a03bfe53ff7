#pragma once

#include "animals/lact/LactationCorrections.h"

#include <QString>

namespace qw {

class PageHost;

// The "Lactation" tab: the current cow's lactations, lifetime totals and test days (the data
// module's qLactation, qLife and qTestDay, which follow the current cow), which figures the grid
// and the charts show, and the corrections of a lactation.
class LactationTab {
public:
    explicit LactationTab(PageHost &host);

    // "305 Day" rather than "Totals".
    bool standardDays = false;
    // "All Lactations" rather than "Selected Lactation".
    bool allLactations = false;
    // "Cell Count" rather than "Fat / Protein" beside the test-day chart.
    bool cellCount = false;

    void Open();
    void SetAllLactations(bool all);
    // The lactation chart's area and lines: milk, protein % and fat % of the totals or of 305 days.
    QString MilkField() const;
    QString ProteinPercentField() const;
    QString FatPercentField() const;

    // The current lactation of the current cow; empty when there is none.
    LactationRef Current() const;
    // Ctrl+Shift and Ctrl+Alt on the lactation grid; after a move or a deletion the cow is made
    // current again.
    void MoveCurrent();
    void DeleteCurrent();

private:
    void showCowAgain(qint64 cowId);
    PageHost &host_;
};

} // namespace qw
