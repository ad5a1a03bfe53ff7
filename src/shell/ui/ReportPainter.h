#pragma once

#include "shell/report/ReportDocument.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Paints laid-out reports. Report units (1/96 inch) become device pixels by the device's own
// resolution, and fonts are sized from their size in report units, so a page looks the same in
// the preview, on paper and in a PDF.
namespace qw::report {

// Sets the device's paper to the document's size and orientation, without margins (the
// document's positions are measured from the paper's corner).
void setUpPage(const ReportDocument &doc, QPagedPaintDevice &device);

// Paints one page on a painter that is open on a device set up by setUpPage.
void paintPage(QPainter &painter, const ReportDocument &doc, int page);

// Paints every page, one sheet each, on a printer whose page is set up already (a preview's).
void paintPages(const ReportDocument &doc, QPrinter &printer);
// Sets the printer's page up and paints every page on it.
void printDocument(const ReportDocument &doc, QPrinter &printer);

// Writes the document as a PDF file; raises InOutError when the file cannot be written.
void writePdf(const ReportDocument &doc, const QString &path);

} // namespace qw::report
