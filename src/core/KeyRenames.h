#pragma once

#include <QString>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// Key renames. The database declares no foreign keys, so a change of an animal's national ID, a
// bull's code or a herd code is carried here into every column that refers to it. The cow card
// and bull editors call these when the farmer changes an ID, the herd-test import when the
// centre sends the official ID of an animal known by a local one, the herd list when a herd code
// changes.
//
// Every rename is one atomic action: the key row first, then each column that refers to it, all
// or nothing. A rename to a key another row already holds changes nothing and returns false, so
// the records of two animals are never merged; a change of letter case only is a rename like any
// other. Values are bound, never spliced into the statement, so an ID holding a quote is renamed
// like any other. A statement that fails part-way undoes the whole rename and raises
// DatabaseError. Tables an older farm lacks are passed over.

// "UPDATE <table> SET <field> = New WHERE <field> = Old"; false when it fails (silently, as
// RunSQL does). Table and field must be plain names; anything else raises InvalidInput.
bool ChangeNationalID(Tdm &data, const QString &tableName, const QString &fieldName,
                      const QString &oldValue, const QString &newValue);

// A cow's national ID in Cow (her own, her dam's and an embryo donor's), Bull (a bull calf's
// dam), Event (hers, her calves', a donor's), Pedigree, Workability, ABV, InBreed,
// Classification, Defects, Lactation, TestDay, LiveWeight and PreferredSires. The pedigree's
// ancestor columns follow at the next pedigree rebuild; List, Fertility and the reproduction
// work tables are filled afresh and keep the old value.
bool ChangeCowNationalID(Tdm &data, const QString &oldNationalId, const QString &newNationalId);
// A bull's national ID in Bull (his own, as sire and as maternal grandsire), Cow, Event (as sire
// and as calf), InBreed and PreferredSires. His Team and SemenReceipt rows keep the old ID.
bool ChangeBullNationalID(Tdm &data, const QString &oldNationalId, const QString &newNationalId);
// A bull's code in Bull (a natural bull's LocalBullID too), Team, Cow (sire and last mating),
// Event, InBreed and PreferredSires. False when another bull already has the new code.
bool ChangeBullID(Tdm &data, const QString &oldBullId, const QString &newBullId);
// A herd code in Cow (the cows' and their dams'), HerdTestAvg, Bull and Stud, then every
// pedigree rebuilt (on progress). False when cows already stand in the new herd. The caller
// renames the Herd row itself.
bool ChangeHerdcode(Tdm &data, const QString &newHerdcode, const QString &oldHerdcode,
                    Progress &progress);

// Closes every open dataset of the data module and of the pages and, unless closeTables, opens
// each of them again, back on the cow the farmer was on. Closed datasets stay closed. With
// closeTables that cow is kept for whoever reopens the cow list (ReturnToKeptCow, KeptCow.h).
void ResetOpenTables(Tdm &data, bool closeTables);
// The pages' own queries, for ResetOpenTables: each page that keeps queries of its own adds a
// hook that closes them (and reopens them unless told to close).
void addOpenTablesHook(std::function<void(bool closeTables)> hook);

} // namespace qw
