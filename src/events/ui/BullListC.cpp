#include "events/ui/BullListC.h"

namespace qw {

TfrmBullListC *frmBullListC = nullptr;

TfrmBullListC::TfrmBullListC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBullListC"));
}

TfrmBullListC::~TfrmBullListC()
{
    if (frmBullListC == this)
        frmBullListC = nullptr;
}

} // namespace qw
