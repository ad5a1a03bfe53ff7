#pragma once

#include <QString>

namespace qw {

// The program's version as the build gives it ("2024.0"), for the About window and support.
QString ProgramVersion();

// What "About Quillowen" shows: the program, its version and the farm database's version.
QString AboutText();

} // namespace qw
