#pragma once

#include <QString>

namespace qw {

// The four-character breed code of a calf: the first and third characters of the sire's breed
// code, then those of the dam's; a character a code lacks is "X". HFAA and JJJJ give HAJJ.
QString CalcBreed(const QString &sireBreed, const QString &damBreed);

} // namespace qw
