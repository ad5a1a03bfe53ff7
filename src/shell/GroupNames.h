#pragma once

#include <QString>

namespace qw {

// The longest group name the Groups table holds (its GroupName column).
int GroupNameLength();
// Said, before anything is written, of a group name longer than that; empty for a name that fits.
QString GroupNameTooLong(const QString &name);

} // namespace qw
