#pragma once

#include <QDate>
#include <QString>

// Corrections of the current cow's lactation on the "Lactation" tab: moving it with its test
// days to another cow of the herd (Ctrl+Shift), or deleting it with them (Ctrl+Alt). Each is
// one action: all of it or nothing.
namespace qw {

// The lactation of the cow (her CowID and national ID) that calved on calvingDate.
struct LactationRef {
    qint64 cowId = 0;
    QString nationalId;
    QDate calvingDate;
};

// Asks for the Cow ID to move to. Nothing happens for Cancel or the same ID; an ID that is not a
// whole number, a cow the herd lacks ("Cow does not exist."), or a cow that already has a
// lactation calving that day or a test on one of the moved test dates is refused with a message
// and nothing moves. True when moved.
bool MoveLactation(const QString &herd, const LactationRef &lactation);

// Asks "Delete lactation beginning <date> for cow <id>\r\rAre you sure?"; Yes deletes the
// lactation and its test days. True when deleted.
bool DeleteLactation(const LactationRef &lactation);

} // namespace qw
