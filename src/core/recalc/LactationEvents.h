#pragma once

namespace qw {

class Tdm;

// Calving and dry-off events made from the lactation rows (after a conversion from another herd
// program, or from the maintenance menu): a normal calving "CN" for each lactation whose cow has
// no calving that day, a dry-off for each lactation ended with a dry-off code (the other
// programs' "DP", "DD", "DO", "DL", "DA" become "D1" to "D5") unless the cow has one that day, a
// calving's heifer calf from the daughter born that day, and each dry-off's calving. Running it
// again adds nothing. Statements run through RunSQL: inside an atomic action a failure undoes it.
void AddLactToEvent(Tdm &dm);

} // namespace qw
