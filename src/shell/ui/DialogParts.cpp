/*
 * Builds the small widgets and rows that dialogs share and sets how Enter, focus and capitals
 * behave in them. Each widget is built under the given parent, which owns it, while rows are
 * returned or added to a layout. The two capitals helpers replace a box's text and then put the
 * caret back.
 */
#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

QLabel *newHeading(QWidget *parent, const QString &text)
{
    auto *heading = new QLabel(text, parent);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    return heading;
}

QPushButton *newButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    // Qt makes a push button inside a dialog auto-default, so without this Enter could press it.
    button->setAutoDefault(false);
    return button;
}

QString searchButtonCaption()
{
    return QStringLiteral("Sea&rch");
}

void sendOnlyOnPurpose(QPushButton *send, QPushButton *keep)
{
    send->setAutoDefault(false);
    send->setDefault(false);
    send->setFocusPolicy(Qt::NoFocus);
    keep->setAutoDefault(true);
    keep->setDefault(true);
    keep->setFocus();
}

void capitalsAsTyped(QLineEdit *box)
{
    // textEdited comes only from the farmer's own editing, so the setText below does not call this
    // again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &typed) {
        const int at = box->cursorPosition();
        box->setText(typed.toUpper());
        box->setCursorPosition(at);
    });
}

bool putInCapitals(QLineEdit *box, const QString &text)
{
    const QString capitals = text.toUpper();
    // This also ends the round when called from textChanged: the setText below brings the capitals
    // back here, and nothing is left to change.
    if (capitals == text)
        return false;
    const int at = box->cursorPosition();
    box->setText(capitals);
    box->setCursorPosition(at);
    return true;
}

QLineEdit *addSearchRow(QWidget *parent, QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Search"), parent));
    auto *box = new QLineEdit(parent);
    row->addWidget(box, 1);
    layout->addLayout(row);
    return box;
}

QHBoxLayout *newCancelSaveRow(QWidget *parent, QPushButton *&cancel, QPushButton *&save)
{
    cancel = newButton(parent, QStringLiteral("&Cancel"));
    save = newButton(parent, QStringLiteral("&Save"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(save);
    return row;
}

} // namespace qw
