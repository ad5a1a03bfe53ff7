#include "shell/ui/DateEntry.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/TypedDate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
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

void DateEntry::setDateIfChanged(const QDate &date)
{
    if ((date.isValid() ? date : QDate()) != date_)
        setDate(date);
}

void DateEntry::keep(const QDate &date)
{
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

std::optional<QDate> DateEntry::value()
{
    switch (take()) {
    case Taken::Date: return date_;
    case Taken::Empty:
        if (mayBeEmpty_)
            return QDate();
        // Emptied by the farmer: no date is put back behind their back.
        refuse(QStringLiteral("No Date Entered."));
        return std::nullopt;
    case Taken::Refused: break;
    }
    return std::nullopt;
}

DateEntry::Taken DateEntry::take()
{
    const TypedDate typed = ParseTypedDate(text(), clock().today());
    if (typed.valid()) {
        setDate(typed.date);
        return Taken::Date;
    }
    if (typed.empty()) {
        // A box that needs a date stays empty (value() says so) rather than taking back the date
        // the farmer cleared.
        if (mayBeEmpty_)
            setDate(QDate());
        return Taken::Empty;
    }
    refuse(typed.message);
    return Taken::Refused;
}

void DateEntry::refuse(const QString &message)
{
    if (refusing_ || (refusedThisTurn_ && refusedText_ == text()))
        return;
    refusing_ = true;
    prompter().warning(message);
    refusing_ = false;
    refusedText_ = text();
    refusedThisTurn_ = true;
    QTimer::singleShot(0, this, [this] {
        refusedThisTurn_ = false;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

namespace {

// A button that leaves the window without saving: the farmer going away from a half-typed date
// must not be held in the box by its refusal (nothing will be saved from it).
bool LeavesWithoutSaving(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    if (const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget())) {
        const QDialogButtonBox::ButtonRole role =
            box->buttonRole(const_cast<QAbstractButton *>(button));
        if (role == QDialogButtonBox::RejectRole)
            return true;
    }
    const QString caption = button->text().remove(QLatin1Char('&')).trimmed();
    return caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0
           || caption.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0;
}

} // namespace

void DateEntry::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The calendar, a message box or another window taking the focus is not the farmer leaving,
    // and neither is a window closing or its Cancel button being pressed.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason
        || refusing_ || !window()->isVisible() || LeavesWithoutSaving(QApplication::focusWidget()))
        return;
    take();
}

void DateEntry::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && take() == Taken::Refused) {
        // Enter on a text that is no date goes no further (no move, no default button).
        event->accept();
        return;
    }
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
