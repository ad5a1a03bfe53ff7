/*
 * Builds the program's date boxes, which show dd/MM/yyyy, and sets their dates; a null date
 * empties the box.
 */
#include "shell/ui/DateBox.h"

namespace qw {

DateEntry *newDateBox(QWidget *parent, bool mayBeEmpty)
{
    auto *box = new DateEntry(parent, mayBeEmpty);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return box;
}

void setDateBoxValue(DateEntry *box, const QDate &date)
{
    box->setDate(date);
}

} // namespace qw
