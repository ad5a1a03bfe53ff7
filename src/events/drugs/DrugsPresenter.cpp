/*
 * Answers the actions of the drug stock and withholding tabs. The drug and purchase datasets live
 * in the shared data module, so an action reads the current row there, passes it to a form and
 * dialog or to a function that does the writing, and then reopens both datasets. The withholding
 * list is run and printed by its own object, with the view told when to redraw. DrugListSearch
 * stands apart with its own dataset: a search fills it, and taking a drug into stock works on its
 * current row.
 */
#include "events/drugs/DrugsPresenter.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SwallowedFailures.h"
#include "core/Tdm.h"
#include "events/drugs/DrugStock.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/report/ListPrinting.h"

namespace qw {

// The withholding member takes the data module's database as it is built, so dm must exist before
// a presenter is made.
DrugsPresenter::DrugsPresenter(DrugsView &view, DrugsDialogs &dialogs, PageHost &host)
    : view_(view),
      dialogs_(dialogs),
      host_(host)
{
    // mainServices is looked up at each call, not here, so it may be set after the presenter is
    // built. While it is null the answer is false.
    changeDrug = [](int oldId, int newId) {
        return mainServices ? mainServices->ChangeDrug(oldId, newId) : false;
    };
}

void DrugsPresenter::OpenDrugStock()
{
    dm->qDrugStock.close();
    dm->qDrugStock.open();
    if (!dm->qDrugReceipt.isOpen())
        dm->qDrugReceipt.open();
    view_.ShowDrugs();
}

void DrugsPresenter::reopen(int productId, qint64 receiptId)
{
    // The order matters because the purchases follow the current drug: the drug is located before
    // they open, so the purchase is looked for among the right drug's rows. A zero id skips its
    // locate and leaves that dataset on the row it opens on.
    dm->qDrugStock.close();
    dm->qDrugStock.open();
    if (productId)
        dm->qDrugStock.locate(QStringLiteral("ProductID"), productId);
    dm->qDrugReceipt.close();
    dm->qDrugReceipt.open();
    if (receiptId)
        dm->qDrugReceipt.locate(QStringLiteral("ID"), receiptId);
    view_.ShowDrugs();
}

bool DrugsPresenter::haveDrug() const
{
    return dm->qDrugStock.isOpen() && !dm->qDrugStock.isEmpty();
}

void DrugsPresenter::AddNewDrug()
{
    // Noted before the dialog runs, as a return of 0 means going back to this row: with drug 12
    // current, 0 reopens on 12 and 40 reopens on 40.
    const int current = haveDrug() ? int(dm->qDrugStock.asInteger(QStringLiteral("ProductID"))) : 0;
    const int added = dialogs_.DrugList();
    reopen(added ? added : current);
}

void DrugsPresenter::EditDrug()
{
    if (!haveDrug()) {
        prompter().information(QStringLiteral("No Drug selected."));
        return;
    }
    DrugForm form = EditDrugForm(dm->qDrugStock);
    if (dialogs_.EditDrug(form))
        reopen(form.productId);
}

void DrugsPresenter::DeleteDrug()
{
    if (!haveDrug()) {
        prompter().information(QStringLiteral("No Drug selected."));
        return;
    }
    // The qw:: is needed because the method of the same name hides the free function. Reopening on
    // 0 looks for no drug, since the current one has just gone.
    if (qw::DeleteDrug(int(dm->qDrugStock.asInteger(QStringLiteral("ProductID"))),
                       dm->qDrugStock.asString(QStringLiteral("ShortName"))))
        reopen(0);
}

void DrugsPresenter::PrintDrugStock()
{
    {
        // SELECT INTO makes the table, so an old Report must go first, and the drop may fail when
        // there is none. The block ends the allowance there, leaving a failure of the SELECT to
        // raise the error.
        SwallowedFailures::Expected absent(dm->swallowed);
        dm->RunSQL(QStringLiteral("DROP TABLE Report"));
    }
    if (!dm->RunSQL(QStringLiteral("SELECT DrugStock.* INTO Report FROM DrugStock")))
        throw DatabaseError(QStringLiteral("The drug stock could not be made ready for printing."));
    PrintGridReport(0, QStringLiteral("Reports"), QStringLiteral("rptDrugStock"),
                    QStringLiteral("Drug Stock"), LocalDateStr(clock().today()));
}

void DrugsPresenter::AddReceipt()
{
    if (!haveDrug()) {
        prompter().information(QStringLiteral("No drug selected."));
        return;
    }
    DrugReceiptForm form = NewDrugReceiptForm(dm->qDrugStock);
    dialogs_.EditDrugReceipt(form);
    reopen(form.productId);
}

void DrugsPresenter::EditReceipt()
{
    if (!haveDrug() || !dm->qDrugReceipt.isOpen() || dm->qDrugReceipt.isEmpty()) {
        prompter().information(QStringLiteral("No drug receipt selected to edit."));
        return;
    }
    DrugReceiptForm form = EditDrugReceiptForm(dm->qDrugStock, dm->qDrugReceipt);
    // oldKey holds the purchase's ID as text. Text that is no number converts to 0, which makes
    // reopen skip the purchase locate.
    if (dialogs_.EditDrugReceipt(form))
        reopen(form.productId, form.oldKey.toLongLong());
}

void DrugsPresenter::DeleteReceipt()
{
    if (!haveDrug() || !dm->qDrugReceipt.isOpen() || dm->qDrugReceipt.isEmpty()) {
        prompter().information(QStringLiteral("No drug receipt selected."));
        return;
    }
    const int productId = int(dm->qDrugStock.asInteger(QStringLiteral("ProductID")));
    if (DeleteDrugReceipt(dm->qDrugReceipt.asInteger(QStringLiteral("ID")),
                          dm->qDrugStock.asString(QStringLiteral("ShortName")),
                          dm->qDrugReceipt.asDate(QStringLiteral("PurchaseDate"))))
        reopen(productId);
}

void DrugsPresenter::CorrectDrug()
{
    if (!haveDrug())
        return;
    const int current = int(dm->qDrugStock.asInteger(QStringLiteral("ProductID")));
    int newId = 0;
    // Captures the new number as it passes through, to reopen on it. It is set even when the
    // change is refused, so it counts only when changed is true. An empty changeDrug also gives
    // false; calling it would throw.
    const bool changed = CorrectDrugId(current, [this, &newId](int oldId, int id) {
        newId = id;
        return changeDrug && changeDrug(oldId, id);
    });
    if (changed)
        reopen(newId);
}

void DrugsPresenter::DisplayWithholding()
{
    view_.SetBusy(true);
    // The cursor is put back before the failure is passed on, or the hourglass would outlast a
    // failed run.
    try {
        withholding.DisplayWithholdingReport();
    } catch (...) {
        view_.SetBusy(false);
        throw;
    }
    view_.ShowWithholding();
    view_.SetBusy(false);
}

void DrugsPresenter::PrintWithholding(int layout)
{
    withholding.Print(layout);
}

void DrugsPresenter::WithholdingRowClicked()
{
    const db::Dataset &list = withholding.qWithholding;
    if (!list.isOpen() || list.isEmpty())
        return;
    host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"),
                    list.asString(QStringLiteral("CowID")));
}

// --- the drug-list search --------------------------------------------------------------------

DrugListSearch::DrugListSearch() : qDrugList(&dm->db, QStringLiteral("qDrugList")) {}

void DrugListSearch::Search(const QString &text)
{
    // Kept so the same search can be rerun after a remedy is added. Closing comes before the empty
    // test, so clearing the text also clears the list, and AddToStock then finds no drug selected.
    searchText = text.toUpper();
    qDrugList.close();
    const QString sql = DrugListSQL(searchText);
    if (sql.isEmpty())
        return;
    qDrugList.setSql(sql);
    qDrugList.open();
}

bool DrugListSearch::AddToStock(const std::function<bool(DrugForm &)> &editDrug)
{
    if (!qDrugList.isOpen() || qDrugList.isEmpty()) {
        prompter().information(
            QStringLiteral("No drug selected. Enter a word to search for and select a drug"));
        return false;
    }
    const int productId = int(qDrugList.asInteger(QStringLiteral("ProductID")));
    if (DrugInStock(productId)) {
        prompter().information(QStringLiteral("Drug Already Exists In Drug Stock"));
        return false;
    }
    DrugForm form = NewDrugForm(productId);
    return editDrug(form);
}

void DrugListSearch::AddHomeopathicRemedy()
{
    qw::AddHomeopathicRemedy();
    Search(searchText);
}

} // namespace qw
