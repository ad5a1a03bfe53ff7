#pragma once

// The logic of the Drugs page (TfraDrugs): the "Drug Stocks" tab on the data module's qDrugStock
// and qDrugReceipt, and the "Withholding Report" tab.

#include "events/drugs/DrugsPorts.h"
#include "events/drugs/WithholdingReport.h"

#include <functional>

namespace qw {

class DrugsPresenter {
public:
    DrugsPresenter(DrugsView &view, DrugsDialogs &dialogs, PageHost &host);

    WithholdingReport withholding;
    // The main window's ChangeDrug (re-keys a drug everywhere; false when refused).
    std::function<bool(int oldId, int newId)> changeDrug;

    // --- "Drug Stocks" ---
    // Opens the drugs and their purchases (the purchases follow the current drug).
    void OpenDrugStock();
    // "Add New Drug": the drug-list search; afterwards the drugs reopen.
    void AddNewDrug();
    void EditDrug();
    void DeleteDrug();
    // "Print" on the drug grid.
    void PrintDrugStock();
    // Purchases: "Add", "Edit", "Delete".
    void AddReceipt();
    void EditReceipt();
    void DeleteReceipt();
    // Ctrl+Shift with a click on the drug grid.
    void CorrectDrug();

    // --- "Withholding Report" ---
    // Refreshes the list (a change of "Display:", the herd switched while the tab shows).
    void DisplayWithholding();
    void PrintWithholding(int layout);
    // A row click makes that cow current in the current herd.
    void WithholdingRowClicked();

private:
    // Reopens the drugs on a drug (and a purchase of it when given).
    void reopen(int productId, qint64 receiptId = 0);
    bool haveDrug() const;

    DrugsView &view_;
    DrugsDialogs &dialogs_;
    PageHost &host_;
};

// The search of "Add Drug To Stock" (TfrmDrugList) without its widgets.
class DrugListSearch {
public:
    DrugListSearch();
    db::Dataset qDrugList;
    QString searchText;

    // Every change of the search text: the list closes and, for a text, reopens on the matches.
    void Search(const QString &text);
    // "Add To Stock": the drug dialog in add mode through editDrug; true when it saved (the
    // search then closes).
    bool AddToStock(const std::function<bool(DrugForm &)> &editDrug);
    // The hidden "Add Homeopathic Remedy"; the search reruns afterwards.
    void AddHomeopathicRemedy();
};

} // namespace qw
