#include "events/ui/CalendarFrame.h"

namespace qw {

TfraCalendar::TfraCalendar(QWidget *parent) : PageFrame(parent) {}

} // namespace qw
