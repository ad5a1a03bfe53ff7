#pragma once

#include <QString>

namespace qw {

// The legs or quarters ticked in the legs dialog, as the treatment's notes show them: "[" + the
// ticked of FL, FR, BL, BR in that order, separated by blanks, + "]"; "[]" when none.
QString LegsTreatedText(bool frontLeft, bool frontRight, bool backLeft, bool backRight);

} // namespace qw
