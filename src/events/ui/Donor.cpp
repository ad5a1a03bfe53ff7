#include "events/ui/Donor.h"

namespace qw {

TfrmDonor *frmDonor = nullptr;

TfrmDonor::TfrmDonor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDonor"));
}

TfrmDonor::~TfrmDonor()
{
    if (frmDonor == this)
        frmDonor = nullptr;
}

} // namespace qw
