#pragma once

#include <QString>

namespace qw {

struct ReceiptForm;

// What the Lactation page's logic asks of its window.
class LactView {
public:
    virtual ~LactView() = default;
    // A list ran again: columns, panels and count are shown afresh.
    virtual void ShowProductionList() {}
    virtual void ShowEndSeasonList() {}
    virtual void ShowTestDayAverages() {}
    virtual void ShowReceipts() {}
    // The hourglass cursor while a list runs.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The dialogs the page opens; each shows itself modally.
class LactDialogs {
public:
    virtual ~LactDialogs() = default;
    // The receipt dialog on a prepared form; true when it saved the receipt.
    virtual bool EditReceipt(const ReceiptForm &form) = 0;
};

} // namespace qw
