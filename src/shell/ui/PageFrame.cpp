#include "shell/ui/PageFrame.h"

namespace qw {

PageFrame::PageFrame(QWidget *parent) : QFrame(parent) {}

} // namespace qw
