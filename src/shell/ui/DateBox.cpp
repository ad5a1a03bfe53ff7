#include "shell/ui/DateBox.h"

#include <QDateEdit>

namespace qw {

namespace {

// An empty box holds the earliest date it allows, shown as the empty text.
const QDate emptyDate(1899, 12, 30);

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
