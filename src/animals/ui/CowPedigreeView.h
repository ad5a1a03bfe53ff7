#pragma once

#include <QWidget>

class QPlainTextEdit;
class QToolButton;

namespace qw {

class FieldBinder;

// The "Pedigree" page of the cow card: 15 positions as a tree, the cow, her dam and her grand
// dams with their lifetime totals and lactations, the note for the certificate and the print
// menu.
class CowPedigreeView : public QWidget {
    Q_OBJECT
public:
    explicit CowPedigreeView(QWidget *parent = nullptr);

    QPlainTextEdit *memPedigreeNote = nullptr; // "Pedigree Note:"
    QToolButton *btnPrintPedigree = nullptr;   // " &Print Pedigree"

signals:
    void printRequested(int generations);

private:
    FieldBinder *binder_ = nullptr;
};

} // namespace qw
