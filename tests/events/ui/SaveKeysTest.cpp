// Enter moves to the next box on the Events page and in the entry dialogs, so the farmer saves with
// Alt+S (or a click on Save): every Save button there shows its Alt+S underline and is the only
// control the key presses.

#include "../EventFixture.h"

#include "events/diary/Diary.h"
#include "events/drugs/DrugForms.h"
#include "events/ui/AddCalf.h"
#include "events/ui/AddEditDrug.h"
#include "events/ui/AddEditDrugReceipt.h"
#include "events/ui/Diary.h"
#include "events/ui/Donor.h"
#include "events/ui/EventFrame.h"
#include "support/SaveKey.h"

#include <QTabWidget>

using namespace qw;
using namespace qw::test;

namespace {

using SaveKeys = EventPageTest;

TEST_F(SaveKeys, EveryEntryDialogAndTheEventsPageSaveWithAltS)
{
    TfraEvent frame(&dialogs, &host);
    frame.SetDefaults();
    frame.pcEvent->setCurrentIndex(0);
    ASSERT_EQ(frame.pcEvent->tabText(0), "Events");
    expectAltSSaves(frame.pcEvent->currentWidget(), "the Events page");

    TfrmAddCalf calf;
    expectAltSSaves(&calf, "calf details");
    TfrmDonor donor;
    expectAltSSaves(&donor, "embryo donor");
    DrugForm drug;
    drug.caption = "Edit Drug";
    TfrmAddEditDrug drugDialog(drug);
    expectAltSSaves(&drugDialog, "drug");
    DrugReceiptForm receipt;
    receipt.caption = "Add Drug Receipt";
    TfrmAddEditDrugReceipt receiptDialog(receipt);
    expectAltSSaves(&receiptDialog, "drug purchase");
    DiaryEntryForm line;
    line.caption = "Add Diary Entry";
    TfrmAddEditDiary diary(line);
    expectAltSSaves(&diary, "diary line");
}

} // namespace
