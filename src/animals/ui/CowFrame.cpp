#include "animals/ui/CowFrame.h"

namespace qw {

TfraCow::TfraCow(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
