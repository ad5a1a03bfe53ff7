#pragma once

namespace qw {
namespace db {
class Database;
}

// The cows whose calving events or lactation rows changed since the lactations were last brought
// in line with the events, so that start-up does that work for them alone. Triggers on Event
// and Lactation note each such cow in table LactationChanges as the change is made, whoever
// makes it; the start-up clears the list once it has done the work.
//
// Returns true when the triggers were in place already, so that the list holds every cow that
// needs the work; false when they were (re)made now (a farm from before them, or a table rebuilt
// without them): then the list is empty and every cow needs it. Raises DatabaseError when they
// cannot be made.
bool WatchLactationChanges(db::Database &db);

// Drops the triggers and the list: the next WatchLactationChanges starts afresh.
void ForgetLactationChanges(db::Database &db);

} // namespace qw
