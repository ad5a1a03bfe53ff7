#include "events/ui/AddCalf.h"

namespace qw {

TfrmAddCalf *frmAddCalf = nullptr;

TfrmAddCalf::TfrmAddCalf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddCalf"));
}

TfrmAddCalf::~TfrmAddCalf()
{
    if (frmAddCalf == this)
        frmAddCalf = nullptr;
}

} // namespace qw
