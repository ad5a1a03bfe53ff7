#pragma once

#include "exchange/dif/RecordDefinition.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The DIF line codec: how one field of a fixed-width line is read and written. The reader and
// the writer of record files both go through it, so a layout means the same in both directions.
//
//   String  left-justified, blank-padded; read trimmed with every "'" removed; written cut to its
//           width
//   Number  right-justified whole or decimal number (C locale)
//   Date    yyyymmdd; eight blanks for none
//   Float   Modifier >= 1: the value times Modifier as a whole number (half to even); Modifier
//           0: decimal text ("DECIMAL<n>" in Process: n decimals). 0 is written as blanks unless
//           Process is "DECIMAL<n>".
namespace qw::dif {

// A line counts when it holds at least three characters after trimming blanks and control
// characters.
bool isRecordLine(const QString &line);
// Removes every item whose trimmed length is below trimLength.
void RemoveShortStrings(QStringList &list, int trimLength);
// Only the characters "0" to "9" of s, in order.
QString StrStripNonNumeric(const QString &s);

// The trimmed characters of a field, as a view into the line; empty when the field lies beyond
// the end of the line.
QStringView fieldText(const QString &line, const FieldDef &field);

// A field read from a line.
struct ReadValue {
    enum Status { Empty, Ok, NotANumber, BadDate, BadFloat } status = Empty;
    QVariant value; // QString, qlonglong, double or QDate
};
// Decodes the trimmed field text by the field's type.
ReadValue decodeField(QStringView text, const FieldDef &field);

// Encodes a column value into exactly the field's width (Date: 8; NoType: nothing). A value
// that does not fit its width (a number, a date, a scaled float) gives false and leaves the
// reason in *why; a text longer than its field is cut.
bool encodeField(const QVariant &value, const FieldDef &field, QString &out, QString *why);

} // namespace qw::dif
