#pragma once

// The Bulls page's dialogs: a natural bull, a team bull, a semen receipt and a cow's preferred
// sires. Each edits its form (animals/bulls/BullEditors.h) and saves through it; the caption
// decides between adding and editing. Made by the page when needed.

#include "animals/bulls/BullEditors.h"
#include "shell/ui/EditDialog.h"

#include <QSet>
#include <functional>
#include <optional>

class QComboBox;
namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class LookupCombo;

// The bull search the editors' Search buttons open: the chosen bull, or nullopt.
using BullPicker = std::function<std::optional<PickedBull>()>;

class TfrmAddEditBull : public EditDialog {
    Q_OBJECT
public:
    TfrmAddEditBull(BullForm &form, BullPicker picker, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLineEdit *edtBullID = nullptr;
    QLineEdit *edtName = nullptr;
    DateEntry *deDoB = nullptr;
    LookupCombo *dblcHerdCode = nullptr;
    QLineEdit *edtBreed = nullptr;
    QLineEdit *edtHerdbook = nullptr;
    QLineEdit *edtSireID = nullptr;
    QLineEdit *edtSireName = nullptr;
    QPushButton *btnSireSearch = nullptr;
    LookupCombo *dblcDamHerdCode = nullptr;
    QLineEdit *edtDamID = nullptr;
    QLineEdit *edtDamName = nullptr;
    QLineEdit *edtMGSID = nullptr;
    QLineEdit *edtMGSName = nullptr;
    QPushButton *btnMGSSearch = nullptr;
    QLineEdit *edtTattoo = nullptr;
    QLineEdit *edtEarTag = nullptr;
    QLineEdit *edtNLISID = nullptr;
    QLineEdit *edtNLISRF = nullptr;
    QPushButton *btnEditRF = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;

    void btnSaveClick();

protected:
    void focusLeft(QWidget *from, QWidget *to) override;
    QWidget *firstBox() const override;

private:
    void push();
    // The boxes but the date of birth, which follows its box (dateChanged) and Save takes.
    void pull();
    void focusBox(BullForm::Box box);
    BullForm &form_;
    BullPicker picker_;
    // The look-up boxes whose text changed since they were last looked up.
    QSet<QWidget *> armed_;
};

class TfrmAddEditTeam : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditTeam(TeamForm &form, QWidget *parent = nullptr);
    QComboBox *cmbDisplayName = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;
    void btnSaveClick();

private:
    TeamForm &form_;
};

class TfrmAddEditSemen : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditSemen(SemenForm &form, QWidget *parent = nullptr);
    DateEntry *deDate = nullptr;
    QLineEdit *edtStraws = nullptr;
    QLineEdit *edtTotalCost = nullptr;
    QLineEdit *edtCostPerStraw = nullptr;
    QLineEdit *edtNotes = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;
    void btnSaveClick();

protected:
    void focusLeft(QWidget *from, QWidget *to) override;
    QWidget *firstBox() const override;

private:
    // The boxes but the date, which only Save takes (DateEntry::value).
    void pull();
    SemenForm &form_;
};

class TfrmPreferredSires : public EditDialog {
    Q_OBJECT
public:
    TfrmPreferredSires(PreferredSiresForm &form, BullPicker picker, QWidget *parent = nullptr);
    struct Row {
        QLineEdit *edtBullID = nullptr;
        QLineEdit *edtName = nullptr;
        QPushButton *btnSearch = nullptr;
        QPushButton *btnClear = nullptr;
    };
    Row rows[3];
    QPushButton *btnSwap12 = nullptr;
    QPushButton *btnSwap23 = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;
    void btnSaveClick();

protected:
    void focusLeft(QWidget *from, QWidget *to) override;

private:
    void push();
    void pull();
    PreferredSiresForm &form_;
    BullPicker picker_;
};

} // namespace qw
