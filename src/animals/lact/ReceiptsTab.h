#pragma once

#include "animals/lact/FactoryReceipts.h"
#include "animals/lact/LactPorts.h"

#include <QDate>

namespace qw {

// The "Factory Receipts" tab: the receipts from a start date (kept in Config.Ini as
// FactoryReceiptStart) to an end date, valued at the factory's prices, with totals or averages,
// the receipt dialog, deletion and printing.
class ReceiptsTab {
public:
    ReceiptsTab(LactView &view, LactDialogs &dialogs);

    QDate start, end;
    ReceiptSummary summary;
    // 0 shows the totals panel, 1 the averages (ReceiptDisplayAvgTotal).
    int totalAvg = 0;

    void LoadStartDate();
    // Runs the list (dm->qReceipt) and adds it up.
    void SetReceiptView();
    void Apply();
    void Clear();
    // Shows the totals or the averages and keeps the choice.
    void SetTotalAvg(int index);
    void Add();
    void Edit();
    void Delete();
    void FactoryReceiptReport();
    QString Subtitle() const;

private:
    LactView &view_;
    LactDialogs &dialogs_;
};

} // namespace qw
