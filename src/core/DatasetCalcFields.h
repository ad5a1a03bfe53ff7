#pragma once

namespace qw {

class Tdm;
namespace db {
class Dataset;
}

// Gives the data module's cow, lactation, ancestor-lactation and withholding datasets their
// calculated fields (see CalcFields.h). Called once, when the data module defines its datasets.
void bindCalcFields(Tdm &dm);

// Gives a withholding list its calculated fields MilkFree, MilkDaysRemain, MilkFreeSession,
// MeatFree and MeatDaysRemain from its columns MilkStart, MilkDays, DrugSession, MeatStart and
// MeatDays: the one withholding rule (calc::withholdingFields) for the current cow's withholding
// and for the Drugs page's withholding report.
void bindWithholdingFields(db::Dataset &dataset);

} // namespace qw
