#pragma once

// What the herd transactions share: the data module, the scratch query and how values are
// written into their statements. Used only by the Transactions*.cpp files.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qw {
class Tdm;
namespace db {
class Dataset;
}
} // namespace qw

namespace qw::txn {

// The data module; raises DatabaseError when the program has not created it.
Tdm &data();

// --- values in statements ---
// A text literal that holds any text (inner quotes doubled).
QString text(const QString &value);
// text(value), or Null when the value is empty.
QString textOrNull(const QString &value);
// A number as plain decimal text, as short as reads back exactly.
QString number(double value);
QString integer(qint64 value);
// The number, or Null when it is 0 or less.
QString positiveOrNull(double value);
QString boolean(bool value);
// "VALUES (" + the values joined by "," + ")".
QString values(const QStringList &items);
// "WHERE NationalID = '...'".
QString whereCow(const QString &nationalId);

// A date as a day serial for comparisons; a null date is day 0, the earliest.
double day(const QDate &date);
// A whole-day date from a day serial read from the database; 0 or less is no date.
QDate dateOf(double serial);
// A date read from a dataset field; Null is no date.
QDate dateOf(const QVariant &value);

// The dates of one statement, bound to it as values: a date is never written into the text.
// Each call gives what stands for its date in the text, a placeholder (":Date1", ":Date2" ...)
// or Null for no date; the statement is then run with these dates.
class Dates {
public:
    QString operator()(const QDate &date);
    bool isEmpty() const { return dates_.isEmpty(); }
    // Gives each placeholder its date on the statement.
    void bindTo(db::Dataset &statement) const;

private:
    QList<QDate> dates_;
};

// --- the scratch query ---
// Runs the statement built from lines on qTemp; raises DatabaseError when it fails.
void execTemp(const QStringList &lines, const Dates &dates = {});
// Runs the INSERT of one row built from lines on qTemp and gives the new row's ID; raises
// DatabaseError when it fails.
qint64 insertTemp(const QStringList &lines, const Dates &dates = {});
// Opens the statement on qTemp and returns it open; raises DatabaseError when it fails. The
// caller reads and closes it before the next call.
db::Dataset &openTemp(const QStringList &lines, const Dates &dates = {});
// Closes qTemp and forgets its text.
void closeTemp();

// Runs a statement that fails silently, as RunSQL does: false, and the failure noted for the
// atomic action around it.
bool runSilently(const QString &sql, const Dates &dates = {});
// The date in field of the statement's first row; no date when there is no row, the field is
// Null or the statement fails (silently, as GetSQLDate fails).
QDate firstDateSilently(const QString &sql, const QString &field, const Dates &dates = {});

} // namespace qw::txn
