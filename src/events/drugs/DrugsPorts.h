#pragma once

#include "shell/PageHost.h"

namespace qw {

struct DrugForm;
struct DrugReceiptForm;

// What the Drugs page's logic asks of its window.
class DrugsView {
public:
    virtual ~DrugsView() = default;
    // The drug and purchase grids after their datasets reopened or moved.
    virtual void ShowDrugs() = 0;
    // The withholding list after it ran: columns from the definition, "Withheld Cows".
    virtual void ShowWithholding() = 0;
    // The hourglass cursor while a list runs.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The Drugs page's dialogs, each made, shown modally and released by the call.
class DrugsDialogs {
public:
    virtual ~DrugsDialogs() = default;
    // TfrmDrugList, "Add Drug To Stock": search the drug list and take a drug into stock; the
    // ProductID of the drug taken in, 0 when none was.
    virtual int DrugList() = 0;
    // TfrmAddEditDrug on a form; true when the farmer saved it.
    virtual bool EditDrug(DrugForm &form) = 0;
    // TfrmAddEditDrugReceipt on a form; true when the farmer saved it.
    virtual bool EditDrugReceipt(DrugReceiptForm &form) = 0;
};

} // namespace qw
