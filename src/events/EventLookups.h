#pragma once

#include "core/db/ReferenceRows.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace qw {

// What the Events page looks up in the farm database while a farmer enters and saves an event.
// Each lookup runs on a query of its own, so none disturbs the shared scratch query. A statement
// that fails raises DatabaseError.

// Every column of the first row of a Jet statement by name; empty without a row. params go in
// order to the statement's "?" placeholders.
QVariantMap FirstRow(const QString &jetSql, const QVariantList &params = {});
// A value read from a row as a date (none for Null).
QDate DateValue(const QVariant &value);

// A bull of the bull team, as the Sire box chooses it.
struct TeamBull {
    QString bullId;
    QString nationalId;
    QString name;
    QString displayName;
    QString type; // "A" artificial, "N" natural
    QString breed;
    bool found() const { return !bullId.isEmpty(); }
};
TeamBull TeamBullByDisplayName(const QString &displayName);
TeamBull TeamBullById(const QString &bullId);

// A drug of the drug stock.
struct StockDrug {
    int productId = 0;
    QString shortName;
    QString measure;
    double whMilk = 0;
    int whMeat = 0;
    bool found() const { return productId > 0; }
};
StockDrug StockDrugById(int productId);

QString DiseaseName(int diseaseId);
// The fate a calf sex gives by default ("L" for "F"), and the calves of a fate that get a
// number ("YN" for "LS").
QString DefaultFateOf(const QString &calfSex);
QString DefaultIdOf(const QString &calfFate);

// The event number of an event code; 0 when the code is not one of EventCodes.
int GetEventNumber(const QString &code);
// A cow of this number in the herd.
bool CowExistsInHerd(const QString &herdCode, int cowId);
// The cow's row (every column); empty when there is no such cow.
QVariantMap CowRow(const QString &nationalId);

// The days of a number of weeks typed in the Weeks box ("6", "6.5"), rounded to a whole day;
// nothing when the text is not a number of weeks.
std::optional<int> DaysOfWeeks(const QString &weeks);

// The event numbers of EventCodes (EventNumber::Calving ...).
using EventNumber = db::reference::EventNumber;

} // namespace qw
