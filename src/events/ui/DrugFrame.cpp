#include "events/ui/DrugFrame.h"

namespace qw {

TfraDrugs::TfraDrugs(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
