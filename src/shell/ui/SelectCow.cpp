#include "shell/ui/SelectCow.h"

namespace qw {

TfrmSelectCow *frmSelectCow = nullptr;

TfrmSelectCow::TfrmSelectCow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCow"));
}

TfrmSelectCow::~TfrmSelectCow()
{
    if (frmSelectCow == this)
        frmSelectCow = nullptr;
}

} // namespace qw
