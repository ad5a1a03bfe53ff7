#pragma once

#include "animals/bulls/BullSearch.h"
#include "core/db/Dataset.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;
class LookupCombo;

// "Bull Search": finds a sire among the AI bulls or the farm's natural bulls. The caller may
// preset the search text and breed, shows it modally and, when it closes with OK, reads the
// chosen bull from the current row of qBullSearch.
class TfrmBullSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBullSearch(const QString &currentHerd, QWidget *parent = nullptr);

    QPushButton *btnArtificial = nullptr; // "&Artificial Bulls"
    QPushButton *btnNatural = nullptr;    // "&Natural Bulls"
    QComboBox *cmbSearchIn = nullptr;
    QLineEdit *edtSearch = nullptr;
    LookupCombo *dblcBreed = nullptr;
    QTableView *dbgBulls = nullptr;
    QPushButton *btnCancel = nullptr;
    db::Dataset qBullSearch;

    void setSearchText(const QString &text);
    void setBreed(const QString &breed);
    // Builds and runs the search from the boxes.
    void BuildSearch();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    BullSearch search_;
    DatasetModel *model_ = nullptr;
};

} // namespace qw
