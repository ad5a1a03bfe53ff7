#pragma once

#include "shell/report/ReportViewer.h"

#include <QString>

class QImage;
class QWidget;

namespace qw {
// A picture (a chart) printed under the title lines, shown in the report preview.
void PrintImageReport(const QImage &bitmap, const QString &title, const QString &subTitle);
} // namespace qw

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
