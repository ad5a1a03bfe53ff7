#include "animals/ui/BullFrame.h"

namespace qw {

TfraBull::TfraBull(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
