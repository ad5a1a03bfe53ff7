#pragma once

namespace qw::report {

struct ReportDocument;

// Where a laid-out report goes to be looked at, printed or saved: the preview window in the
// program, a recorder in tests. Until one is installed, reports are laid out and dropped.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    virtual void show(const ReportDocument &doc) = 0;
};

ReportViewer &reportViewer();
// Installs v (not owned); nullptr restores the one that drops reports.
void setReportViewer(ReportViewer *v);

} // namespace qw::report
