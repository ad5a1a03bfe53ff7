#include "animals/ui/HerdFrame.h"

namespace qw {

TfraHerd::TfraHerd(QWidget *parent) : PageFrame(parent) {}

void TfraHerd::RecalcGroups() {}

} // namespace qw
