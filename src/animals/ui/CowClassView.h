#pragma once

#include <QHash>
#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace qw {

class FieldBinder;

// The "Classification" page of the cow card: date, score and award, the 24 trait bars, the
// defects and the certificate note.
class CowClassView : public QWidget {
    Q_OBJECT
public:
    explicit CowClassView(QWidget *parent = nullptr);

    QPushButton *btnAward = nullptr;
    QTableView *dbgDefects = nullptr;
    QPlainTextEdit *memClassNote = nullptr;
    // The bar of each trait by its Classification column.
    QHash<QString, QProgressBar *> bars;

    // Sets every bar from the current classification row.
    void ShowBars();

private:
    FieldBinder *binder_ = nullptr;
};

} // namespace qw
