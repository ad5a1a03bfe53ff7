#include "exchange/ui/Internet.h"

namespace qw {

TfrmInternet *frmInternet = nullptr;

TfrmInternet::TfrmInternet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInternet"));
}

TfrmInternet::~TfrmInternet()
{
    if (frmInternet == this)
        frmInternet = nullptr;
}

} // namespace qw
