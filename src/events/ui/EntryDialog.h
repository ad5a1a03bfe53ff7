#pragma once

#include <QDialog>
#include <functional>

namespace qw {

// A small modal dialog of event entry: Enter moves the focus to the next control and Esc to the
// previous one (Esc does not close it), and leaving a box inside the dialog can be watched.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit EntryDialog(QWidget *parent = nullptr);
    ~EntryDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The focus moved from one control of the dialog to another, by the farmer.
    virtual void focusLeft(QWidget *from, QWidget *to) { (void)from; (void)to; }
    // Moves the focus without counting as the farmer leaving a box.
    void moveFocus(QWidget *to);

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool moving_ = false;
};

} // namespace qw
