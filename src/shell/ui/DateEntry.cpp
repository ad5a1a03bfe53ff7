#include "shell/ui/DateEntry.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/TypedDate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

namespace qw {

DateEntry::DateEntry(QWidget *parent, bool mayBeEmpty) : QLineEdit(parent), mayBeEmpty_(mayBeEmpty)
{
    setPlaceholderText(QStringLiteral("  /  /  "));
    setMaxLength(10);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 40);
    QAction *calendar =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &DateEntry::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &DateEntry::textTyped);
}

void DateEntry::setDisplayFormat(const QString &format)
{
    format_ = format;
    setDate(date_);
}

void DateEntry::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(format_) : QString());
    keep(date.isValid() ? date : QDate());
}

void DateEntry::keep(const QDate &date)
{
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void DateEntry::textTyped(const QString &text)
{
    // A whole date typed counts at once; a part of one waits for the box to be left.
    const TypedDate typed = ParseTypedDate(text, clock().today());
    if (typed.valid())
        keep(typed.date);
    else if (typed.empty() && mayBeEmpty_)
        keep(QDate());
}

bool DateEntry::commit()
{
    const TypedDate typed = ParseTypedDate(text(), clock().today());
    if (typed.valid()) {
        setDate(typed.date);
        return true;
    }
    if (typed.empty()) {
        // A box that needs a date keeps the one it had.
        setDate(mayBeEmpty_ ? QDate() : date_);
        return true;
    }
    if (!refusing_) {
        refusing_ = true;
        prompter().warning(typed.message);
        refusing_ = false;
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    }
    return false;
}

void DateEntry::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The calendar, a message box or another window taking the focus is not the farmer leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason
        && !refusing_)
        commit();
}

void DateEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
        || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEntry::showCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    calendar->setSelectedDate(date_.isValid() ? date_ : clock().today());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate &date) {
        setDate(date);
        calendar->close();
        setFocus(Qt::OtherFocusReason);
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

} // namespace qw
