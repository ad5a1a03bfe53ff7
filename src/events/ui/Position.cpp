/*
 * Lets the user tick any of four legs and returns the ticks as text made by LegsTreatedText().
 * Choose() sets the heading, blocks in exec() and reads the boxes through Treated(), while
 * keyPressEvent() lets the digits 1 to 4 toggle them. Nothing here clears the boxes between two
 * calls.
 */
#include "events/ui/Position.h"

#include "events/LegsTreated.h"
#include "shell/ui/DialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace qw {

TfrmPosition *frmPosition = nullptr;

TfrmPosition::TfrmPosition(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPosition"));
    setWindowTitle(QStringLiteral("Select"));
    setModal(true);
    auto *layout = new QGridLayout(this);
    lblHeading = newHeading(this, QString());
    cbFrontLeft = new QCheckBox(QStringLiteral("[1] Front Left"), this);
    cbFrontRight = new QCheckBox(QStringLiteral("[2] Front Right"), this);
    cbBackLeft = new QCheckBox(QStringLiteral("[3] Back Left"), this);
    cbBackRight = new QCheckBox(QStringLiteral("[4] Back Right"), this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    layout->addWidget(lblHeading, 0, 0, 1, 2);
    layout->addWidget(cbFrontLeft, 1, 0);
    layout->addWidget(cbFrontRight, 1, 1);
    layout->addWidget(cbBackLeft, 2, 0);
    layout->addWidget(cbBackRight, 2, 1);
    layout->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmPosition::~TfrmPosition()
{
    if (frmPosition == this)
        frmPosition = nullptr;
}

QString TfrmPosition::Choose(const QString &heading)
{
    lblHeading->setText(heading);
    // Focus starts on OK, so Enter confirms the present ticks at once. The result of exec() is not
    // used: the ticks are returned however the dialog was closed.
    BitBtn1->setFocus();
    exec();
    return Treated();
}

QString TfrmPosition::Treated() const
{
    return LegsTreatedText(cbFrontLeft->isChecked(), cbFrontRight->isChecked(),
                           cbBackLeft->isChecked(), cbBackRight->isChecked());
}

void TfrmPosition::keyPressEvent(QKeyEvent *event)
{
    // The order must match the numbers in the box labels, since the typed digit is the index plus
    // one: "3" gives index 2, Back Left. Other keys go on to QDialog, which handles Enter and
    // Escape.
    QCheckBox *boxes[] = {cbFrontLeft, cbFrontRight, cbBackLeft, cbBackRight};
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0) >= QLatin1Char('1') && typed.at(0) <= QLatin1Char('4')) {
        QCheckBox *box = boxes[typed.at(0).unicode() - '1'];
        box->setChecked(!box->isChecked());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qw
