#pragma once

#include "core/SharedGlobals.h"

#include <QString>
#include <array>

namespace qw {

// The names of event numbers 1 to 11 as the colour window labels them.
QString EventColourLabel(int eventNumber);

// Writes the twenty-two colours (FG and BG, keys 1 to 11) into Settings\EventColours.Ini beside
// the program, all at one write, and puts them into EventColourTable. False, with the table
// unchanged, when the file cannot be written.
bool SaveEventColours(const std::array<EventColourPair, 11> &colours, QString *why = nullptr);

} // namespace qw
