#pragma once

#include "animals/lact/MilkPrices.h"
#include "shell/ui/EditDialog.h"

#include <QDialog>
#include <optional>

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class BandCombo;
class DatasetModel;

// "Factory Milk Prices": the price rows (the data module's qFactory) with Add New, Edit, Delete
// and Close; reached from the main window's "Factory Pricing" menu item.
class TfrmMilkPrice : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMilkPrice(QWidget *parent = nullptr);
    ~TfrmMilkPrice() override;

    void AddNew();
    void Edit();
    void Delete();

    QTableView *dbgPrices = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void reopen();
    DatasetModel *model_ = nullptr;
};

// "Add Milk Price" / "Edit Milk Price".
class TfrmAddEditMilkPrice : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditMilkPrice(const MilkPriceForm &form, QWidget *parent = nullptr);

    // The boxes as a form; nullopt while a date box holds a text that is no date.
    std::optional<MilkPriceForm> form();
    void Save();
    void EditBands();

    qw::DateEntry *deStart = nullptr;
    qw::DateEntry *deEnd = nullptr;
    QLineEdit *edtProtein = nullptr;
    QLineEdit *edtFat = nullptr;
    QLineEdit *edtVolume = nullptr;
    BandCombo *dblcBand = nullptr;
    QPushButton *btnBands = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    MilkPriceForm form_;
};

// "Milk Quality Bands": the names of bands 1 to 5.
class TfrmBands : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmBands(QWidget *parent = nullptr);
    void Save();

    QList<QLineEdit *> edtBands;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace qw
