/*
 * Edits the award text in one box and, on Save, puts it in the caller's form, passes that form to
 * CowCard::SaveAward and closes.
 */
#include "animals/ui/AwardDialog.h"

#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmAward::TfrmAward(AwardForm &form, QWidget *parent) : QDialog(parent), form_(form)
{
    setObjectName(QStringLiteral("frmAward"));
    setWindowTitle(QStringLiteral("Award"));
    edtAward = new QLineEdit(form.award, this);
    edtAward->setObjectName(QStringLiteral("edtAward"));
    edtAward->setMaxLength(17);
    capitalsAsTyped(edtAward);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    // Makes Enter in the award box work as Save.
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The form must take the text first, because SaveAward reads the form and not the box. An
        // empty box goes the same way, and the dialog closes after it too.
        form_.award = edtAward->text();
        CowCard::SaveAward(form_);
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Award"), this));
    layout->addWidget(edtAward);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnSave);
    layout->addLayout(buttons);
    edtAward->setFocus();
}

} // namespace qw
