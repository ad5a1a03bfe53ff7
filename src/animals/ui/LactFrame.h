#pragma once

#include "animals/lact/LactPorts.h"
#include "shell/ui/PageFrame.h"

#include <memory>

class QTabWidget;

namespace qw {

class PageHost;
class EndSeasonTab;
class HerdTestAvgTab;
class LactPresenter;
class LactationCowTab;
class PageHost;
class ProductionTab;
class ReceiptTab;

// The Lactation page: herd-test production, the cow's lactations, test-day averages, factory
// receipts and the season-end report, one tab each.
class TfraLact : public PageFrame, public LactView, public LactDialogs {
    Q_OBJECT
public:
    explicit TfraLact(QWidget *parent = nullptr);
    // With the main window's services given (tests).
    TfraLact(PageHost *host, QWidget *parent);
    ~TfraLact() override;

    // --- PageFrame ---
    void ChangePage() override;
    void HerdChanging() override;
    void HerdChanged() override;
    void GroupChanged() override;
    std::vector<db::Dataset *> datasets() const override;
    QString ActiveTab() const override;

    // --- LactView ---
    void ShowProductionList() override;
    void ShowEndSeasonList() override;
    void ShowTestDayAverages() override;
    void ShowReceipts() override;
    void SetBusy(bool busy) override;

    // --- LactDialogs ---
    bool EditReceipt(const ReceiptForm &form) override;

    LactPresenter &presenter() { return *presenter_; }

    QTabWidget *pcLact = nullptr;
    ProductionTab *tsProduction = nullptr;
    LactationCowTab *tsLactation = nullptr;
    HerdTestAvgTab *tsTestDayAvg = nullptr;
    ReceiptTab *tsReceipts = nullptr;
    EndSeasonTab *tsEndSeason = nullptr;

private:
    std::unique_ptr<PageHost> ownHost_;
    PageHost *host_ = nullptr;
    std::unique_ptr<LactPresenter> presenter_;
};

} // namespace qw
