#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qw {

// "Report Changed": asks whether the working event report replaces the saved one, is saved as a
// new report, or is discarded. Tag: 0 Replace, 1 Save As New (Save for a new report), 2 Discard.
class TfrmReportChanged : public QDialog {
    Q_OBJECT
public:
    TfrmReportChanged(const QString &reportName, bool isNew, QWidget *parent = nullptr);

    int Tag = 0;
    QLabel *lblTitle = nullptr;
    QLabel *lblReportName = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnDiscard = nullptr;

    // Shows the window modally and gives its Tag.
    static int ask(const QString &reportName, bool isNew, QWidget *parent);

protected:
    void reject() override;
};

} // namespace qw
