#include "animals/ui/LactFrame.h"

namespace qw {

TfraLact::TfraLact(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
