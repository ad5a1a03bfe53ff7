/*
 * Holds the one viewer that finished reports go to, with a do-nothing viewer standing in while
 * none is installed.
 */
#include "shell/report/ReportViewer.h"

namespace qw::report {
namespace {

class DroppingViewer final : public ReportViewer {
public:
    void show(const ReportDocument &) override {}
};

ReportViewer *installed = nullptr;

} // namespace

ReportViewer &reportViewer()
{
    static DroppingViewer dropping;
    return installed ? *installed : dropping;
}

void setReportViewer(ReportViewer *v)
{
    installed = v;
}

} // namespace qw::report
