/*
 * Holds an empty dialog whose destructor clears the global frmHerds if it points here.
 */
#include "shell/ui/Herds.h"

namespace qw {

TfrmHerds *frmHerds = nullptr;

TfrmHerds::TfrmHerds(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHerds"));
}

TfrmHerds::~TfrmHerds()
{
    if (frmHerds == this)
        frmHerds = nullptr;
}

} // namespace qw
