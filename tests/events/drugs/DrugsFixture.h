#pragma once

// What the Drugs page's tests share: a small farm with one herd, the page's logic on it with a
// scripted prompter, and fakes of its window, its dialogs and the main window.

#include "core/Common.h"
#include "core/Tdm.h"
#include "events/drugs/DrugForms.h"
#include "events/drugs/DrugsPresenter.h"
#include "shell/MainServices.h"
#include "shell/report/ReportViewer.h"
#include "support/FakeHost.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace qw::test {

class FakeDrugsView final : public DrugsView {
public:
    void ShowDrugs() override { ++drugsShown; }
    void ShowWithholding() override { ++withholdingShown; }
    int drugsShown = 0;
    int withholdingShown = 0;
};

// The dialogs as a script: each answer fills the form and says whether it was saved.
class FakeDrugsDialogs final : public DrugsDialogs {
public:
    int DrugList() override
    {
        ++drugListShown;
        return drugListAdds;
    }
    bool EditDrug(DrugForm &form) override
    {
        drugForms << form;
        return drug ? drug(form) : false;
    }
    bool EditDrugReceipt(DrugReceiptForm &form) override
    {
        receiptForms << form;
        return receipt ? receipt(form) : false;
    }
    int drugListShown = 0;
    int drugListAdds = 0;
    QList<DrugForm> drugForms;
    QList<DrugReceiptForm> receiptForms;
    std::function<bool(DrugForm &)> drug;
    std::function<bool(DrugReceiptForm &)> receipt;
};

class DrugsTest : public ::testing::Test {
protected:
    DrugsTest()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
        report::setReportViewer(&viewer);
        page.changeDrug = [this](int oldId, int newId) {
            return services.ChangeDrug(oldId, newId);
        };
    }
    ~DrugsTest() override { report::setReportViewer(nullptr); }

    double stockOf(int productId) const
    {
        return farm
            .scalar(QStringLiteral("SELECT StockOnHand FROM DrugStock WHERE ProductID = %1")
                        .arg(productId))
            .toDouble();
    }
    void openOn(int productId)
    {
        page.OpenDrugStock();
        ASSERT_TRUE(dm->qDrugStock.locate(QStringLiteral("ProductID"), productId));
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    RecordingViewer viewer;
    FakeDrugsView view;
    FakeDrugsDialogs dialogs;
    FakeHost host;
    MainServices services{*dm};
    DrugsPresenter page{view, dialogs, host};
};

} // namespace qw::test
