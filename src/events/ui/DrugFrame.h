#pragma once

#include "events/drugs/DrugsPorts.h"
#include "shell/ui/PageFrame.h"

#include <memory>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qw {

class DatasetModel;
class DrugsPresenter;
class ListReportPanel;
class MainWindowHost;

// The Drugs page: "Drug Stocks" (the drugs held with their purchases) and "Withholding Report".
// The frame holds the widgets; DrugsPresenter the logic. It is also the page's dialogs: each
// dialog is made when asked for and released after.
class TfraDrugs : public PageFrame, public DrugsView, public DrugsDialogs {
    Q_OBJECT
public:
    explicit TfraDrugs(QWidget *parent = nullptr);
    TfraDrugs(PageHost *host, QWidget *parent);
    ~TfraDrugs() override;

    DrugsPresenter &presenter() const { return *presenter_; }

    // --- PageFrame ---
    void ChangePage() override;
    void HerdChanged() override;
    QString ActiveTab() const override;
    std::vector<db::Dataset *> datasets() const override;

    // --- DrugsView ---
    void ShowDrugs() override;
    void ShowWithholding() override;
    void SetBusy(bool busy) override;

    // --- DrugsDialogs ---
    int DrugList() override;
    bool EditDrug(DrugForm &form) override;
    bool EditDrugReceipt(DrugReceiptForm &form) override;

    QTabWidget *pcDrugs = nullptr;
    QTableView *dbgDrugStock = nullptr;
    DatasetModel *drugModel = nullptr;
    QPushButton *btnEditDrug = nullptr;
    QPushButton *btnDeleteDrug = nullptr;
    QPushButton *btnPrintDrugs = nullptr;
    QPushButton *btnAddDrug = nullptr;
    QTableView *dbgDrugReceipt = nullptr;
    DatasetModel *receiptModel = nullptr;
    QPushButton *btnAddReceipt = nullptr;
    QPushButton *btnEditReceipt = nullptr;
    QPushButton *btnDeleteReceipt = nullptr;
    QComboBox *cmbDisplay = nullptr;
    ListReportPanel *withholdingPanel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDrugStocks();
    QWidget *buildWithholding();

    std::unique_ptr<MainWindowHost> ownHost_;
    std::unique_ptr<DrugsPresenter> presenter_;
};

} // namespace qw
