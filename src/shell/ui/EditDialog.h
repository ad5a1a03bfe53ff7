#pragma once

// The base of every add/edit dialog and small entry dialog: Enter moves the focus to the next
// control and Esc to the previous one (Esc never closes the dialog; Cancel or the window's close
// button do); leaving a box inside the dialog can be watched (focusLeft); the first box has the
// focus when the dialog opens unless the dialog chose one; a title picture from the Settings
// folder. A dialog places titlePictureLabel() in its layout where the picture belongs and calls
// setTitlePicture("DrugAdd.bmp"). The dialog's form, its caption ("Add ..." or "Edit ...") and
// its save stay in the page's logic, the form deriving from EditForm.

#include "shell/EditForm.h"

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;

namespace qw {

class EditDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget *parent = nullptr);
    ~EditDialog() override;

    // Shows the picture from the Settings folder in titlePictureLabel(); a missing or unreadable
    // file (or no name) hides the label.
    void setTitlePicture(const QString &fileName);
    QLabel *titlePictureLabel() const { return titlePicture_; }
    // The file the title picture came from; empty when none is shown.
    const QString &titlePictureFile() const { return titlePictureFile_; }
    // The top row of a dialog: the title picture, then the heading taking the rest of the width.
    QHBoxLayout *newTitleRow(QLabel *heading) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The focus moved from one control of the dialog to another, by the farmer.
    virtual void focusLeft(QWidget *from, QWidget *to)
    {
        (void)from;
        (void)to;
    }
    // Moves the focus without counting as the farmer leaving a box.
    void moveFocus(QWidget *to);
    // The box that has the focus when the dialog opens and none was chosen: the first box in the
    // focus chain that takes typing (not a button).
    virtual QWidget *firstBox() const;

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool moving_ = false;
    QLabel *titlePicture_ = nullptr;
    QString titlePictureFile_;
};

} // namespace qw
