#pragma once

namespace qw {

class Tdm;

// Gives the data module's cow, lactation, ancestor-lactation and withholding datasets their
// calculated fields (see CalcFields.h). Called once, when the data module defines its datasets.
void bindCalcFields(Tdm &dm);

} // namespace qw
