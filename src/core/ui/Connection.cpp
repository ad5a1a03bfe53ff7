#include "core/ui/Connection.h"

namespace qw {

TfrmConnection *frmConnection = nullptr;

TfrmConnection::TfrmConnection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConnection"));
}

TfrmConnection::~TfrmConnection()
{
    if (frmConnection == this)
        frmConnection = nullptr;
}

} // namespace qw
