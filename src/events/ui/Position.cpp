#include "events/ui/Position.h"

namespace qw {

TfrmPosition *frmPosition = nullptr;

TfrmPosition::TfrmPosition(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPosition"));
}

TfrmPosition::~TfrmPosition()
{
    if (frmPosition == this)
        frmPosition = nullptr;
}

} // namespace qw
