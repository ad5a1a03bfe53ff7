#pragma once

#include "core/db/Dataset.h"
#include "shell/CowSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;

namespace qw {

class DatasetModel;

// The cow picker that searches the Cow table by one of eleven fields. Created at start-up and
// kept for the whole run: the chosen field, the ticks and the last search stay between showings.
class TfrmSelectCowName : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCowName(QWidget *parent = nullptr);
    ~TfrmSelectCowName() override;

    QLineEdit *edtFind = nullptr; // "Find:", upper case
    QComboBox *cmbField = nullptr;
    QCheckBox *cbAllHerds = nullptr; // "Search All Herds"
    QCheckBox *cbSoldDead = nullptr; // "Include Sold && Dead"
    QTableView *dbgCows = nullptr;
    db::Dataset qCowList;

    // The search the boxes make; reruns it.
    void SetSQL();
    // A click on a row: locates that cow and, when she became the current cow, hands her to the
    // entry page in view.
    void RowClicked(int row);

    // What the picker asks of the main window; filled with the main window's by default.
    std::function<QString()> currentHerd;
    std::function<bool(const QString &herd, const QString &cowId)> locateCow;
    // Whether a herd is hidden (left out of the herd selector): its cows cannot be made current.
    std::function<bool(const QString &herd)> herdHidden;
    // The current cow's herd and number after a locate.
    std::function<QPair<QString, QString>()> currentCow;
    // The entry page in view (Events on "Events", Cows on "Liveweight") takes the cow.
    std::function<void(const QString &cowId, const QString &name, const QString &status)> putCow;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fieldChanged();
    void refocusFind();

    CowSearch search_;
    DatasetModel *model_ = nullptr;
};

extern TfrmSelectCowName *frmSelectCowName;

} // namespace qw
