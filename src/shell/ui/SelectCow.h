#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace qw {

// The cow picker that finds a cow by her number in the current herd.
// Created at start-up and kept for the whole run.
class TfrmSelectCow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCow(QWidget *parent = nullptr);
    ~TfrmSelectCow() override;

    QLineEdit *edtCowID = nullptr; // "Enter Cow ID:"

    // Makes a cow current (the main window's LocateCow in its current herd); true when found.
    // Filled with the main window's by default; tests give their own.
    std::function<bool(const QString &cowId)> locateCow;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enterPressed();
};

extern TfrmSelectCow *frmSelectCow;

} // namespace qw
