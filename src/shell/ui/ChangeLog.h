#pragma once

#include <QDialog>

class QComboBox;
class QTextBrowser;

namespace qw {

// What is new in this version: ChangeLog.rtf beside the program, and whether to show it again
// at the next start (ShowChangeLog, written as soon as it is changed).
class TfrmChangeLog : public QDialog {
    Q_OBJECT

public:
    explicit TfrmChangeLog(QWidget *parent = nullptr);

    QTextBrowser *reChangeLog;
    QComboBox *cbShowAgain;
};

} // namespace qw
