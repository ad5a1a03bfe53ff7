#include "events/ui/GroupEvent.h"

namespace qw {

TfrmGroupEvent *frmGroupEvent = nullptr;

TfrmGroupEvent::TfrmGroupEvent(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGroupEvent"));
}

TfrmGroupEvent::~TfrmGroupEvent()
{
    if (frmGroupEvent == this)
        frmGroupEvent = nullptr;
}

} // namespace qw
