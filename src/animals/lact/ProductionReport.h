#pragma once

#include "animals/lact/LactPorts.h"
#include "animals/lact/ProductionFigures.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QDate>

namespace qw {

class PageHost;

// The "Production Report" tab: the cows of the current herd and group tested on one herd-test
// date, with the day's income at the chosen band's prices, and their averages.
class ProductionReport {
public:
    ProductionReport(LactView &view, PageHost &host);

    ListReport list{QStringLiteral("Reports"), QStringLiteral("rptProduction")};
    db::Dataset qProdRep{&dm->db, QStringLiteral("qProdRep")};
    db::Dataset qTestDates{&dm->db, QStringLiteral("qTestDates")};
    db::Dataset qBands{&dm->db, QStringLiteral("qBands")};

    // The herd-test date chosen (null for none) and the band whose prices value the milk.
    QDate testDate;
    int band = 1;
    ProductionPanels panels;

    // The current herd's herd-test dates, newest first; the newest is chosen, band 1 too.
    void SetTestDates();
    // The prices of the chosen band on the chosen date.
    FactoryPrices GetFactoryPrice() const;
    // The statement of the list (createReport false: shown in qProdRep) or of the printout.
    QStringList SetProductionSQL(bool createReport);
    // Runs the list and its averages; without a test date the list is closed and the panels
    // emptied.
    void DisplayProductionReport();
    // A layout of the Print menu.
    void Print(int layout);
    QString Title() const;

private:
    ListParts parts() const;
    LactView &view_;
    PageHost &host_;
};

} // namespace qw
