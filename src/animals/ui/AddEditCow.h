#pragma once

#include "animals/cow/CowEditor.h"
#include "core/db/Dataset.h"
#include "shell/ui/EditDialog.h"

namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qw {

class CowHost;
class LookupCombo;

// "Add Cow" / "Edit Cow": the cow editor on a prepared form. Save stores through the cow
// editor's rules and closes with OK only when they accepted the cow.
class TfrmAddEditCow : public EditDialog {
    Q_OBJECT
public:
    TfrmAddEditCow(CowEditorForm &form, CowHost &host, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLineEdit *edtCowID = nullptr;
    LookupCombo *dblcHerdCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtStatus = nullptr;
    qw::DateEntry *deDoB = nullptr;
    QLineEdit *edtSireID = nullptr;
    QLabel *lblSireName = nullptr;
    QPushButton *btnSearch = nullptr;
    LookupCombo *dblcDamHerdCode = nullptr;
    QLineEdit *edtDamID = nullptr;
    QLabel *lblDamName = nullptr;
    QLineEdit *edtBreed = nullptr;
    QLineEdit *edtStudName = nullptr;
    QLineEdit *edtHerdbook = nullptr;
    QLineEdit *edtTattoo = nullptr;
    QLineEdit *edtEarTag = nullptr;
    QLineEdit *edtAppendix = nullptr;
    qw::DateEntry *dePurchase = nullptr;
    QLineEdit *edtNLISID = nullptr;
    QLineEdit *edtNLISRF = nullptr;
    QToolButton *btnEditRF = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;
    db::Dataset qDamHerds;

    // "Search" (Alt+R): the bull search; a bull chosen there becomes the sire.
    void SearchSire();
    void Save();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusLeft(QWidget *from, QWidget *to) override;

private:
    // The boxes but the dates, which follow their boxes (dateChanged) and Save takes.
    void readForm();
    void showForm();
    void focusField(CowEditorField field);

    CowEditorForm &form_;
    CowHost &host_;
};

} // namespace qw
