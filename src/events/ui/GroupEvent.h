#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class CowListPicker;
class DatasetModel;

// The cow-list picker: the cows a group event, cow copy or cow move applies to. Created at
// start-up and kept for the whole run; its rules live in CowListPicker.
class TfrmGroupEvent : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGroupEvent(QWidget *parent = nullptr);
    ~TfrmGroupEvent() override;

    // "Group Event" or "Transfer Cows".
    void setTitle(const QString &title);
    // The picker's logic (made on first use, once the data module exists).
    CowListPicker &picker();

    void FormShow();
    void ChangeGroup();
    void AddCow();
    void RemoveCow();
    void btnAddAllClick();
    void btnClearClick();
    void btnOKClick();
    void ImportNLISList1Click();
    void ImportCowList1Click();
    void SaveAsGroup1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a farmer's action, reporting a failure through the application error handler.
    void guarded(const std::function<void()> &action);
    void showLists();
    void edtAddCowKeyPress();

    std::unique_ptr<CowListPicker> picker_;
    QLabel *lblTitle = nullptr;
    QComboBox *cmbGroup = nullptr;
    QTableView *dbgSource = nullptr;
    QTableView *dbgDest = nullptr;
    DatasetModel *sourceModel_ = nullptr;
    DatasetModel *destModel_ = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnAddAll = nullptr;
    QPushButton *btnClear = nullptr;
    QLineEdit *edtAddCow = nullptr;
    QLabel *pnlCowCount = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnFiles = nullptr;
    bool filling_ = false;
};

extern TfrmGroupEvent *frmGroupEvent;

} // namespace qw
