/*
 * Lets the user edit an e-mail's text before it goes. The caller fills in the heading and text,
 * runs the dialog, then reads Tag() to learn whether to use message(); the send button alone sets
 * the tag to 1.
 */
#include "exchange/ui/MailMessage.h"

#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmMailMessage::TfrmMailMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailMessage"));
    setWindowTitle(QStringLiteral("Send e-mail"));
    auto *layout = new QVBoxLayout(this);
    lblTitle = newHeading(this, QString());
    layout->addWidget(lblTitle);
    layout->addWidget(new QLabel(QStringLiteral("e-Mail Message"), this));
    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    layout->addWidget(memMessage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *send = new QPushButton(QStringLiteral("&Send"), this);
    cancel->setAutoDefault(false);
    send->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, [this] {
        m_tag = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The same value the tag starts with, so leaving the dialog by Escape also reads as not
        // sent.
        m_tag = 0;
        reject();
    });
    resize(460, 320);
    memMessage->setFocus();
}

void TfrmMailMessage::setTitle(const QString &title)
{
    lblTitle->setText(title);
}

void TfrmMailMessage::setMessage(const QString &text)
{
    // Set and read back as plain text, so markup in a message stays as typed characters.
    memMessage->setPlainText(text);
}

QString TfrmMailMessage::message() const
{
    return memMessage->toPlainText();
}

} // namespace qw
