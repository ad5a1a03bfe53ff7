#include "shell/ui/DateBox.h"

#include "core/Common.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>

namespace qw {

namespace {

// An empty box holds the earliest date it allows, shown as the empty text.
const QDate emptyDate(1899, 12, 30);

// A date box the farmer types into as text ("20/07/24", "5/3/2024"): the date is read from the
// whole text when the box is left, a two-digit year as the program reads one everywhere. Typing
// into the day, month and year sections one by one lost digits and turned a two-digit year
// into year 0024 or the century of an empty box. The arrows, the wheel and the calendar work as
// in any date box; entering the box selects its whole text.
class TypedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool mayBeEmpty() const { return !specialValueText().isEmpty(); }

    QValidator::State validate(QString &input, int &) const override
    {
        if (input.trimmed().isEmpty() || input == specialValueText())
            return mayBeEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
        // A year of one or three digits is still being typed.
        static const QRegularExpression whole(QStringLiteral(R"([/.-](\d{2}|\d{4})\s*$)"));
        const QDateTime typed = parseLocalDateTime(input);
        if (whole.match(input).hasMatch() && typed.isValid() && typed.date() >= minimumDate()
            && typed.date() <= maximumDate())
            return QValidator::Acceptable;
        static const QRegularExpression partial(QStringLiteral(R"(^[\d/ .-]*$)"));
        return partial.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }

    void fixup(QString &) const override {}

    QDateTime dateTimeFromText(const QString &text) const override
    {
        const QDateTime typed = parseLocalDateTime(text);
        if (typed.isValid())
            return QDateTime(typed.date(), QTime(0, 0));
        // Nothing readable: an empty box, or the date the box held.
        return QDateTime(mayBeEmpty() ? minimumDate() : date(), QTime(0, 0));
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QDateEdit::focusInEvent(event);
        lineEdit()->selectAll();
        typing_ = false;
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        typing_ = false;
        QDateEdit::focusOutEvent(event);
    }

    bool typing_ = false;

    // Digits and separators build the date from the left, as in a masked box: the day and the
    // month take two digits each and a separator follows by itself ("010623" is 01/06/23), a
    // typed separator closes a part early ("5/3/2024"), the year takes two or four digits.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString key = event->text();
        const bool digit = key.size() == 1 && key.at(0).isDigit();
        const bool separator = key == QLatin1String("/") || key == QLatin1String(".")
                               || key == QLatin1String("-");
        QLineEdit *edit = lineEdit();
        if (event->matches(QKeySequence::SelectAll)) {
            edit->selectAll();
            return;
        }
        // Free typing begins over the whole text (as the box is entered) or an empty box, and
        // lasts until the box is left; a single section chosen by the farmer is typed over as a
        // date box does.
        if ((digit || separator) && !typing_)
            typing_ = edit->selectedText() == edit->text() || edit->text() == specialValueText();
        if ((digit || separator) && typing_) {
            QString text = edit->text();
            if (edit->hasSelectedText())
                text = text.left(edit->selectionStart());
            else
                text = text.left(edit->cursorPosition());
            if (text.trimmed().isEmpty() || text == specialValueText().left(text.size()))
                text.clear();
            const QStringList parts = text.split(QLatin1Char('/'));
            if (digit) {
                if (parts.size() < 3 && parts.last().size() >= 2)
                    text += QLatin1Char('/');
                else if (parts.size() == 3 && parts.last().size() >= 4)
                    return;
                text += key;
            } else {
                if (text.isEmpty() || text.endsWith(QLatin1Char('/')) || parts.size() >= 3)
                    return;
                text += QLatin1Char('/');
            }
            edit->setText(text);
            edit->setCursorPosition(int(text.size()));
            return;
        }
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            edit->event(event);
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

} // namespace

QDateEdit *newDateBox(QWidget *parent, bool mayBeEmpty)
{
    auto *box = new TypedDateEdit(parent);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    if (mayBeEmpty) {
        box->setMinimumDate(emptyDate);
        box->setSpecialValueText(QStringLiteral("  /  /  "));
        box->setDate(emptyDate);
    }
    return box;
}

QDate dateBoxValue(const QDateEdit *box)
{
    const QDate date = box->date();
    if (!box->specialValueText().isEmpty() && date == box->minimumDate())
        return {};
    return date;
}

void setDateBoxValue(QDateEdit *box, const QDate &date)
{
    box->setDate(date.isValid() ? date : box->minimumDate());
}

} // namespace qw
