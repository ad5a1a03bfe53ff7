/*
 * Asks what to do with a changed report and returns the answer as a number. The three buttons all
 * accept the dialog, so the Tag each one sets beforehand is what tells them apart; ask() builds
 * the window, runs it and reads that Tag.
 */
#include "events/ui/ReportChanged.h"

#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmReportChanged::TfrmReportChanged(const QString &reportName, bool isNew, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Report Changed"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newHeading(this, QStringLiteral("Report Changed")));
    lblTitle =
        new QLabel(isNew ? QStringLiteral("New Report") : QStringLiteral("Report Modified"), this);
    lblReportName = new QLabel(reportName, this);
    QFont bold = lblReportName->font();
    bold.setBold(true);
    lblReportName->setFont(bold);
    layout->addWidget(lblTitle);
    layout->addWidget(lblReportName);
    btnReplace = new QPushButton(QStringLiteral("&Replace Existing Report"), this);
    btnNew = new QPushButton(
        isNew ? QStringLiteral("&Save") : QStringLiteral("&Save As New Report"), this);
    btnDiscard = new QPushButton(
        isNew ? QStringLiteral("&Discard") : QStringLiteral("&Discard Changes"), this);
    // A new report has no saved one to replace, so only saving and discarding remain open.
    btnReplace->setEnabled(!isNew);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnReplace, btnNew, btnDiscard})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(btnReplace, &QPushButton::clicked, this, [this] {
        Tag = 0;
        accept();
    });
    connect(btnNew, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(btnDiscard, &QPushButton::clicked, this, [this] {
        Tag = 2;
        accept();
    });
}

// The window lives on the stack and is gone on return, so Tag is read while it still exists.
int TfrmReportChanged::ask(const QString &reportName, bool isNew, QWidget *parent)
{
    TfrmReportChanged window(reportName, isNew, parent);
    window.exec();
    return window.Tag;
}

// Tag starts at 0, which also means Replace. Closing without a button would therefore read as an
// order to overwrite the report, so this override must not call the base class.
void TfrmReportChanged::reject()
{
    // No close box: Escape keeps the window until a button is chosen.
}

} // namespace qw
