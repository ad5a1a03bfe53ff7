#include "events/ui/EventFrame.h"

namespace qw {

TfraEvent::TfraEvent(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
