#include "events/ui/BullListP.h"

namespace qw {

TfrmBullListP *frmBullListP = nullptr;

TfrmBullListP::TfrmBullListP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBullListP"));
}

TfrmBullListP::~TfrmBullListP()
{
    if (frmBullListP == this)
        frmBullListP = nullptr;
}

} // namespace qw
