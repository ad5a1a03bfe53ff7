/*
 * Edits the date and time of a herd's last upload. The constructor fills the boxes from the given
 * values, and save stores them through SetLastUpload, then keeps the result in saved_ and closes
 * the dialog.
 */
#include "shell/ui/ChangeUploadDates.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/settings/ProgramOptions.h"
#include "platform/Prompter.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/DialogParts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qw {

TfrmSetDates::TfrmSetDates(const QString &herdCode, const QDateTime &lastUpload, QWidget *parent)
    : EditDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Upload Date"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Last Upload Date")));
    auto *form = new QFormLayout;
    dtDate = newDateBox(this, false);
    setDateBoxValue(dtDate, lastUpload.date());
    edHour = new QLineEdit(this);
    edMin = new QLineEdit(this);
    // The hour and minute take digits only.
    for (QLineEdit *box : {edHour, edMin})
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), box));
    // Without a valid earlier upload the hour and minute start blank rather than at a made-up
    // time.
    if (lastUpload.isValid()) {
        edHour->setText(QString::number(lastUpload.time().hour()));
        edMin->setText(QString::number(lastUpload.time().minute()));
    }
    edHerd = new QLineEdit(herdCode, this);
    edHerd->setReadOnly(true);
    form->addRow(QStringLiteral("Date"), dtDate);
    form->addRow(QStringLiteral("Hour"), edHour);
    form->addRow(QStringLiteral("Min"), edMin);
    form->addRow(QStringLiteral("Herd"), edHerd);
    layout->addLayout(form);
    QPushButton *cancel = nullptr;
    QPushButton *saveButton = nullptr;
    layout->addLayout(newCancelSaveRow(this, cancel, saveButton));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &TfrmSetDates::save);
}

void TfrmSetDates::save()
{
    const std::optional<QDate> typed = dtDate->value();
    // With no date entered nothing is stored and the dialog stays open.
    if (!typed)
        return;
    try {
        const QDate day = *typed;
        // Storing comes first: if it raises an Error, saved_ and Tag stay as they were, the
        // message is shown and the dialog remains open for another try.
        SetLastUpload(*dm, edHerd->text(), day, edHour->text(), edMin->text());
        // toInt reads an empty box as 0, so a blank hour with minute 30 makes 00:30.
        saved_ = QDateTime(day, QTime(edHour->text().toInt(), edMin->text().toInt()));
        Tag = 1;
        accept();
    } catch (const Error &error) {
        prompter().error(error.message());
    }
}

} // namespace qw
