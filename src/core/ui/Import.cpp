#include "core/ui/Import.h"

namespace qw {

TfrmImport *frmImport = nullptr;

TfrmImport::TfrmImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImport"));
}

TfrmImport::~TfrmImport()
{
    if (frmImport == this)
        frmImport = nullptr;
}

} // namespace qw
