#include "shell/ui/SelectCowName.h"

namespace qw {

TfrmSelectCowName *frmSelectCowName = nullptr;

TfrmSelectCowName::TfrmSelectCowName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCowName"));
}

TfrmSelectCowName::~TfrmSelectCowName()
{
    if (frmSelectCowName == this)
        frmSelectCowName = nullptr;
}

} // namespace qw
