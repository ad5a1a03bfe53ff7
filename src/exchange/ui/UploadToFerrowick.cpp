/*
 * Asks for consent to a backup and reports the answer only as the dialog result: accepted for
 * Send, rejected for Cancel. Nothing is sent here, so the caller must act on the result. The
 * caller sets the message and any missing-address text before showing the dialog, since the
 * message is read when it is shown.
 */
#include "exchange/ui/UploadToFerrowick.h"

#include "platform/Prompter.h"
#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

TfrmUploadToFerrowick::TfrmUploadToFerrowick(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUploadToFerrowick"));
    setWindowTitle(QStringLiteral("Quillowen Backup"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Backup To Ferrowick")));
    auto *text = new QLabel(
        QStringLiteral(
            "This feature sends a copy of your data to Ferrowick.\n\n"
            "The service is free. It protects your records against computer crashes, failed backups, "
            "virus problems and damage to your computer.\n\n"
            "Your data stays confidential.\n\n"
            "This feature can be turned off in the configuration."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    lblNoAddress = new QLabel(this);
    lblNoAddress->setObjectName(QStringLiteral("lblNoAddress"));
    lblNoAddress->setWordWrap(true);
    QFont bold = lblNoAddress->font();
    bold.setBold(true);
    lblNoAddress->setFont(bold);
    // Hidden from the start, so a caller that never reports a missing address gets the plain
    // dialog with Send.
    lblNoAddress->hide();
    layout->addSpacing(6);
    layout->addWidget(lblNoAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSend = new QPushButton(QStringLiteral(" &Send"), this);
    btnCancel = new QPushButton(QStringLiteral(" &Cancel"), this);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The copy is offered after other work, often right after a message the farmer closes with
    // Enter: a second Enter must not send the farm away.
    sendOnlyOnPurpose(btnSend, btnCancel);
    connect(btnSend, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 280);
}

// Switches both ways: words show the notice and take Send away, and an empty string hides the
// notice and brings Send back.
void TfrmUploadToFerrowick::setAddressMissing(const QString &words)
{
    lblNoAddress->setText(displayText(words));
    lblNoAddress->setVisible(!words.isEmpty());
    btnSend->setVisible(words.isEmpty());
    btnSend->setEnabled(words.isEmpty());
}

void TfrmUploadToFerrowick::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_message.isEmpty()) {
        const QString message = m_message;
        // The zero timer lets the show event finish first, so the message box opens from the event
        // loop and does not block the dialog's own showing. With this as context, the call is
        // dropped if the dialog is destroyed before it runs.
        QTimer::singleShot(0, this, [message] { prompter().information(message); });
    }
}

} // namespace qw
