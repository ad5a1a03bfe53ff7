#include "exchange/ui/DataTransFrame.h"

namespace qw {

TfraDataTrans::TfraDataTrans(QWidget *parent) : PageFrame(parent) {}

void TfraDataTrans::CheckLastFerrowickUpload() {}

} // namespace qw
