#pragma once

// A report preview that keeps what it was asked to show, so a test can read the printed pages.

#include "shell/report/ReportDocument.h"
#include "shell/report/ReportViewer.h"

#include <QList>

namespace qw::test {

class RecordingViewer final : public report::ReportViewer {
public:
    QList<report::ReportDocument> shown;
    void show(const report::ReportDocument &doc) override { shown << doc; }
};

} // namespace qw::test
