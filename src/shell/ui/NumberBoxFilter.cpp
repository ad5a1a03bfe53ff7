/*
 * Stands between the keyboard and a line edit, swallowing printable keys that the box's kind of
 * number does not allow and letting other events go on to the box.
 */
#include "shell/ui/NumberBoxFilter.h"

#include "core/Common.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qw {

NumberBoxFilter::NumberBoxFilter(QLineEdit *box, QString kind)
    : QObject(box),
      box_(box),
      kind_(std::move(kind))
{
    box->installEventFilter(this);
}

bool NumberBoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != box_)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // A click places the caret where the farmer clicked.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            box_->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys without printable text, and keys pressed with Ctrl held, pass before the kind is looked
    // at, so editing keys and shortcuts keep working.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
        return false;
    if (kind_ == QLatin1String("Digits"))
        return !text.at(0).isDigit();
    // A null result means the key is refused, and returning true swallows it.
    return CheckNumericKey(box_->text(), kind_, text.at(0)).isNull();
}

} // namespace qw
