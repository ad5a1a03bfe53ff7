#pragma once

#include "shell/ui/DateEntry.h"

#include <QDate>

class QWidget;

namespace qw {

// A date box of a page or dialog (DateEntry): typed day first as farmers type dates, with a
// calendar drop-down; shown as dd/MM/yyyy. One that may be empty shows "  /  /  " for no date.
// Its date is read through DateEntry::value(), which refuses a text that is no date.
DateEntry *newDateBox(QWidget *parent, bool mayBeEmpty);
void setDateBoxValue(DateEntry *box, const QDate &date);

} // namespace qw
