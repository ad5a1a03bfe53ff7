/*
 * Asks for a cow number and tries to make that cow current. Keys typed in the box pass through an
 * event filter first, which lets digits and editing keys by and turns Enter into a lookup through
 * the replaceable locateCow function. A hit closes the dialog; a miss leaves it open for another
 * try.
 */
#include "shell/ui/SelectCow.h"

#include "shell/MainServices.h"
#include "shell/ui/Main.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace qw {

TfrmSelectCow *frmSelectCow = nullptr;

TfrmSelectCow::TfrmSelectCow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCow"));
    setWindowTitle(QStringLiteral("Select Cow"));
    edtCowID = new QLineEdit(this);
    edtCowID->setObjectName(QStringLiteral("edtCowID"));
    edtCowID->installEventFilter(this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Enter Cow ID:"), edtCowID);
    // frmMain is read at each call, not here, so the dialog may be built before the main window;
    // until that exists each lookup fails.
    locateCow = [](const QString &cowId) {
        return frmMain
               && frmMain->LocateCow(frmMain->services().CurrentHerd(), QStringLiteral("CowID"),
                                     cowId);
    };
}

TfrmSelectCow::~TfrmSelectCow()
{
    if (frmSelectCow == this)
        frmSelectCow = nullptr;
}

void TfrmSelectCow::showEvent(QShowEvent *event)
{
    edtCowID->clear();
    edtCowID->setFocus();
    QDialog::showEvent(event);
}

// Returning true swallows the key, returning false lets the line edit have it.
bool TfrmSelectCow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtCowID && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: enterPressed(); return true;
        case Qt::Key_Escape: accept(); return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: return false;
        default:
            // Only digits reach the box.
            return !(key->text().size() == 1 && key->text().at(0).isDigit());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSelectCow::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape. Here it accepts, so the dialog's result does not tell a
    // found cow from an abandoned search.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSelectCow::enterPressed()
{
    if (locateCow && locateCow(edtCowID->text())) {
        accept();
        return;
    }
    // The number stays selected, so the next digit replaces it.
    edtCowID->selectAll();
}

} // namespace qw
