#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qw::db {
class Database;
}

// The rows a new farm database starts with: the event codes of the event trees, breeds, calf
// sex, size and fate, diseases, units, vet-check reasons, defects, liveweight targets, the
// fields of the group query builder, the milk price bands, the team and user statuses that
// "Clear All Data" also writes, the built-in management groups and the address-book entries
// the program sends to by name.
namespace qw::db::reference {

// The rows of one table, each row holding a value per column in that order.
struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// Every table's rows, in insertion order.
const QList<TableRows> &allRows();
// The rows of one table (letter case ignored); nullptr when a new farm has none.
const TableRows *rowsOf(const QString &table);

// Inserts every reference row (one savepoint). The tables must exist and be empty.
void insertReferenceRows(Database &db);

struct EventCode {
    QString code;
    QString description;
    int eventNumber = 0;
};
// The event codes: their first letter is the family, their event number selects the recording.
QList<EventCode> eventCodes();

struct Group {
    QString name;
    int order = 0;
    bool isProtected = false;
};
// The management groups a new data folder ships with, in selector order; each needs its group
// file in Groups/.
QList<Group> groups();

// Event numbers: which recording an event code's event gets.
enum EventNumber {
    Incomplete = 0,
    Calving = 1,
    DryOff = 2,
    Flush = 3,
    Heat = 4,
    Mating = 5,
    PregnancyTest = 6,
    Sold = 7,
    Treatment = 8,
    Died = 9,
    ConditionOrTransfer = 10,
    VetCheck = 11,
};

} // namespace qw::db::reference
