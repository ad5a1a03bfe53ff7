#pragma once

#include "shell/report/ReportViewer.h"

class QWidget;

namespace qw::report {

// The report preview: the pages as they will print, with the print button and an export to
// PDF (whose file is asked for through the prompter).
void showReportPreview(const ReportDocument &doc, QWidget *parent = nullptr);

// The viewer the program installs at start-up (setReportViewer), showing every report in the
// preview window over parent.
class PreviewViewer final : public ReportViewer {
public:
    explicit PreviewViewer(QWidget *parent = nullptr) : parent_(parent) {}
    void show(const ReportDocument &doc) override { showReportPreview(doc, parent_); }

private:
    QWidget *parent_;
};

} // namespace qw::report
