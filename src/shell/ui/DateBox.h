#pragma once

#include <QDate>

class QDateEdit;
class QWidget;

namespace qw {

// A date box of a page or dialog: day, month and year, with a calendar drop-down. One
// that may be empty shows "  /  /  " for no date.
QDateEdit *newDateBox(QWidget *parent, bool mayBeEmpty);
// Its date; null for an empty box.
QDate dateBoxValue(const QDateEdit *box);
void setDateBoxValue(QDateEdit *box, const QDate &date);

} // namespace qw
