/*
 * Builds the What's New dialog: the change log converted from RTF to HTML, above a Yes/No box that
 * is filled from the settings and writes each choice back.
 */
#include "shell/ui/ChangeLog.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "platform/TextCodec.h"
#include "shell/RtfText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qw {

TfrmChangeLog::TfrmChangeLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeLog"));
    setWindowTitle(QStringLiteral("Quillowen - What's New"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    reChangeLog = new QTextBrowser(this);
    QString rtf;
    // When the file cannot be read the dialog still opens, with an empty text area.
    if (text::readTextFile(programFile(QStringLiteral("ChangeLog.rtf")), rtf))
        reChangeLog->setHtml(RtfToHtml(rtf));
    layout->addWidget(reChangeLog);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Show this again"), this));
    cbShowAgain = new QComboBox(this);
    cbShowAgain->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    // findText matches the exact text, so a stored value other than "Yes" or "No" gives -1 and
    // leaves the box blank.
    cbShowAgain->setCurrentIndex(cbShowAgain->findText(ReadConfig(
        QStringLiteral("Settings"), QStringLiteral("ShowChangeLog"), QStringLiteral("Yes"))));
    // activated fires only when the user picks an entry, so setting the index from code writes
    // nothing.
    connect(cbShowAgain, &QComboBox::activated, this, [this] {
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("ShowChangeLog"),
                    cbShowAgain->currentText());
    });
    bottom->addWidget(cbShowAgain);
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

} // namespace qw
