// Enter moves to the next box in the entry dialogs of the animal records and on the Cows page's
// weighings, so the farmer saves with Alt+S (or a click on Save): every Save button there shows
// its Alt+S underline and is the only control the key presses (a Search button beside it has a
// key of its own).

#include "animals/bulls/BullEditors.h"
#include "animals/cow/CowCard.h"
#include "animals/cow/CowEditor.h"
#include "animals/cow/CowFixture.h"
#include "animals/lact/FactoryReceipts.h"
#include "animals/lact/MilkPrices.h"
#include "animals/ui/AddEditCow.h"
#include "animals/ui/AddEditReceipt.h"
#include "animals/ui/AddEditWorkabilities.h"
#include "animals/ui/AwardDialog.h"
#include "animals/ui/BullEditorsUi.h"
#include "animals/ui/CowFrame.h"
#include "animals/ui/MilkPrice.h"
#include "animals/workability/Workability.h"
#include "support/SaveKey.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace qw::test {
namespace {

using SaveKeys = CowPageTest;

TEST_F(SaveKeys, EveryEntryDialogOfTheAnimalRecordsSavesWithAltS)
{
    dm->qHerdList.open();
    CowEditorForm cow = CowEditor::ForAdd(QStringLiteral("1234567"));
    TfrmAddEditCow cowEditor(cow, host);
    expectAltSSaves(&cowEditor, "cow editor");

    BullForm bull;
    bull.caption = QStringLiteral("Add Bull");
    TfrmAddEditBull bullEditor(bull, {});
    expectAltSSaves(&bullEditor, "bull editor");
    TeamForm team;
    team.caption = QStringLiteral("Add Team Bull");
    TfrmAddEditTeam teamEditor(team);
    expectAltSSaves(&teamEditor, "team bull");
    SemenForm semen;
    semen.caption = QStringLiteral("Add Semen Receipt");
    TfrmAddEditSemen semenEditor(semen);
    expectAltSSaves(&semenEditor, "semen receipt");
    PreferredSiresForm sires;
    TfrmPreferredSires siresEditor(sires, {});
    expectAltSSaves(&siresEditor, "preferred sires");

    AwardForm award;
    TfrmAward awardDialog(award);
    expectAltSSaves(&awardDialog, "award");
    WorkabilityForm work;
    work.caption = QStringLiteral("Add Workabilities");
    TfrmAddEditWorkabilities workDialog(work);
    expectAltSSaves(&workDialog, "workabilities");

    ReceiptForm receipt;
    TfrmAddEditReceipt receiptDialog(receipt);
    expectAltSSaves(&receiptDialog, "factory receipt");
    TfrmAddEditMilkPrice priceDialog(NewMilkPriceForm());
    expectAltSSaves(&priceDialog, "milk price");
    TfrmBands bands;
    expectAltSSaves(&bands, "quality bands");
}

TEST_F(SaveKeys, AWeighingSavesWithAltS)
{
    TfraCow frame(nullptr, &host);
    frame.pcCow->setCurrentIndex(2);
    ASSERT_EQ(frame.pcCow->tabText(2), QStringLiteral("Liveweight"));
    frame.pcWeights->setCurrentIndex(0); // "Add Weights"
    expectAltSSaves(frame.pcCow->currentWidget(), "weighings");
}

} // namespace
} // namespace qw::test
