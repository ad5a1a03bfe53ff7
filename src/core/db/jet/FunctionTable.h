#pragma once

#include "core/db/jet/SqlWriter.h"

#include <QStringView>

// The Jet functions a statement may call, how each is written for SQLite and what it gives.
namespace qw::db::jet {

enum class FunctionForm {
    Call,   // sqlName(arguments)
    IIf,    // CASE WHEN ... THEN ... ELSE ... END: only the branch taken is evaluated
    IsNull, // (x IS NULL)
    Nz,     // coalesce(x, y), coalesce(x, '') in a query as in Jet
    MinMax, // min/max of text without regard to letter case
};

struct FunctionInfo {
    const char *jetName; // lower case
    const char *sqlName; // the SQLite function that implements it
    FunctionForm form;
    StaticType type;    // what it gives, unless sameAsArgument >= 0
    int sameAsArgument; // gives the type of this argument
};

// The function of that name (letter case ignored), nullptr for a name Jet does not have (it is
// then passed to SQLite as written).
const FunctionInfo *findFunction(QStringView name);

} // namespace qw::db::jet
