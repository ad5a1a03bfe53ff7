#pragma once

#include "animals/workability/Workability.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;

// The collection window: the cows that still need workability scores, in all herds. A click on
// a cow scores her; the list then drops her.
class TfrmWorkability : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWorkability(QWidget *parent = nullptr);
    ~TfrmWorkability() override;

    // Rebuilds the list of cows due and lays it out.
    void DisplayWorkabilityReport();
    int rowCount() const;

    QLabel *lblTitle = nullptr;
    QLabel *lblText = nullptr;
    QTableView *dbgWorkability = nullptr;
    QComboBox *cmbPrompt = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

    // Opens the scoring dialog on a form; true when it was saved. Tests put their own.
    std::function<bool(WorkabilityForm &)> scoreCow;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void cowClicked(int row);

    std::unique_ptr<WorkabilityCollection> list_;
    DatasetModel *model_ = nullptr;
};

// After the splash: when WorkabilityDays is above 0 and cows are due, the collection window.
void CollectWorkabilities();

} // namespace qw
