/*
 * A bare dialog with an object name, whose destructor clears the global pointer to it.
 */
#include "shell/ui/Sort.h"

namespace qw {

TfrmSort *frmSort = nullptr;

TfrmSort::TfrmSort(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSort"));
}

TfrmSort::~TfrmSort()
{
    if (frmSort == this)
        frmSort = nullptr;
}

} // namespace qw
