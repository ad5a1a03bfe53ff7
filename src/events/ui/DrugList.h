#pragma once

#include "events/drugs/DrugsPresenter.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;

// "Add Drug To Stock": searches the national drug list as the farmer types and takes the chosen
// drug into stock through the drug dialog (editDrug). Closes once a drug was saved.
class TfrmDrugList : public QDialog {
    Q_OBJECT
public:
    TfrmDrugList(std::function<bool(DrugForm &)> editDrug, QWidget *parent = nullptr);

    DrugListSearch search;
    QLineEdit *edtSearch = nullptr;
    QTableView *dbgDrugList = nullptr;
    DatasetModel *model = nullptr;
    QPushButton *btnAddToStock = nullptr;
    // "Add Homeopathic Remedy", not shown.
    QPushButton *btnAddRemedy = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void searchChanged(const QString &text);
    void addToStock();
    std::function<bool(DrugForm &)> editDrug_;
};

} // namespace qw
