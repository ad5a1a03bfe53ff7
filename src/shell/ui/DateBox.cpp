#include "shell/ui/DateBox.h"

#include <QDateEdit>
#include <QKeyEvent>

namespace qw {

namespace {

// An empty box holds the earliest date it allows, shown as the empty text.
const QDate emptyDate(1899, 12, 30);

// An empty box shows its empty text, into which typed digits would not go: the first digit
// typed gives the box a date whose day is selected, so that the digits typed replace it section
// by section ("01022024" gives 01/02/2024).
class EmptyBoxTyping final : public QObject {
public:
    explicit EmptyBoxTyping(QDateEdit *box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::KeyPress
            && box_->date() == box_->minimumDate()) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (text.size() == 1 && text.at(0).isDigit()) {
                box_->setDate(QDate::currentDate());
                box_->setSelectedSection(QDateTimeEdit::DaySection);
            }
        }
        return false;
    }

private:
    QDateEdit *box_;
};

} // namespace

QDateEdit *newDateBox(QWidget *parent, bool mayBeEmpty)
{
    auto *box = new QDateEdit(parent);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    if (mayBeEmpty) {
        box->setMinimumDate(emptyDate);
        box->setSpecialValueText(QStringLiteral("  /  /  "));
        box->setDate(emptyDate);
        box->installEventFilter(new EmptyBoxTyping(box));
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
